// The build settings the document model reads, handed in by the application that embeds it.

export interface GPXSettings {
    /** Name of the metadata author given to documents that name none. */
    siteName: string;
    /** Address of the public website, without a trailing "/": the author's link and the default creator. */
    siteUrl: string;
}

let current: GPXSettings = { siteName: 'Tramvale', siteUrl: 'https://tramvale.app' };

/** Hands the build settings to the model (the application calls it once at start). */
export function configureGPX(settings: Partial<GPXSettings>): void {
    current = { ...current, ...settings };
}

/** The build settings the model was given. */
export function gpxSettings(): Readonly<GPXSettings> {
    return current;
}
