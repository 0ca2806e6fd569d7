import { configureGPX } from 'gpx';
import { PUBLIC_SITE_NAME, PUBLIC_SITE_URL } from './build';

/**
 * Hands the build's own site name and address to the document model. An empty name keeps its default; an
 * empty address stays empty, so exported files name no site the build did not choose.
 */
export function applyBuildSettings(): void {
    configureGPX({
        ...(PUBLIC_SITE_NAME && { siteName: PUBLIC_SITE_NAME }),
        siteUrl: PUBLIC_SITE_URL,
    });
}
