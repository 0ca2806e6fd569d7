import { PUBLIC_SITE_URL } from '../../settings/build';

/** The public site's address as the sheet and the share image print it: without its scheme. */
export const siteAddress = PUBLIC_SITE_URL.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '');
