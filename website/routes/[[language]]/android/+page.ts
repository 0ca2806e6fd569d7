import type { PageLoad } from './$types';
import type { PageHeadData } from '../../../site/head/page-head';

export const load: PageLoad = (): { head: PageHeadData } => ({ head: { og: 'android' } });
