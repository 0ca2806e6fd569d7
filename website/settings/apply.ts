import { configureGPX } from 'gpx';
import { PUBLIC_SITE_NAME, PUBLIC_SITE_URL } from './build';

/** Hands the build's own site name and address to the document model; empty ones keep its defaults. */
export function applyBuildSettings(): void {
    configureGPX({
        ...(PUBLIC_SITE_NAME && { siteName: PUBLIC_SITE_NAME }),
        ...(PUBLIC_SITE_URL && { siteUrl: PUBLIC_SITE_URL }),
    });
}
