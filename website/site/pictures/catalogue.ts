// The pictures the site pages show, made by make-pictures.ts from the built program.

/** A picture in every format the page offers it in (Windows and landing screenshots, phone screenshots). */
export interface PictureSource {
    /** Image type ("avif", "webp", "jpeg") → srcset text. */
    sources: Record<string, string>;
    img: { src: string; w: number; h: number };
}

/** A screenshot of the program with files from fixtures/gpx-real, after pressing the named buttons in turn. */
export interface Shot {
    name: string;
    files: string[];
    clicks?: string[];
}

/** A screenshot of the editor at 2160 × 1290 pixels with a tool's panel open. */
export interface DesktopShot extends Shot {
    /** The `Tool` number whose panel is open. */
    tool?: number;
}

/** How far into the phone edition a shot goes: its home, the routes list, a route's sheet, following it. */
export type PhoneStage = 'home' | 'list' | 'sheet' | 'run';

/** A screenshot of the phone edition at 600 × 1333 pixels, standing at the start of Mojstrovka.gpx. */
export interface PhoneShot {
    name: string;
    stage: PhoneStage;
    dark?: boolean;
}

export interface OgImage {
    key: string;
    title: string;
    line: string;
    /** The desktop shot shown on the card; the logo card has none. */
    shot?: string;
}

export const twoTracks = ['Mojstrovka.gpx', 'korita-zbevnica.gpx'];

export const desktopShots: DesktopShot[] = [
    // Two neighbouring routes, so that the map fitted to them shows both lines.
    { name: 'editor', files: ['around-visnjan-with-car.gpx', 'route.gpx'] },
    { name: 'projects', files: [...twoTracks, 'cerknicko-jezero.gpx', 'around-visnjan-with-car.gpx'] },
    { name: 'weather', files: ['Mojstrovka.gpx'], tool: 9, clicks: ['Calculate forecast'] },
    { name: 'stages', files: ['cerknicko-jezero.gpx'], tool: 10 },
    { name: 'compare', files: twoTracks, tool: 11, clicks: ['Open comparison'] },
    { name: 'ai', files: ['Mojstrovka.gpx'], tool: 15 },
    { name: 'avalanche', files: ['Mojstrovka.gpx'], tool: 16, clicks: ['Slope layer', 'Analyse the route'] },
    { name: 'offline', files: ['korita-zbevnica.gpx'], tool: 17 },
];

export const phoneShots: PhoneShot[] = [
    { name: 'phone-start', stage: 'home' },
    { name: 'phone-list', stage: 'list' },
    { name: 'phone-sheet', stage: 'sheet' },
    { name: 'phone-route', stage: 'run' },
    { name: 'phone-night', stage: 'run', dark: true },
];

export const ogImages: OgImage[] = [
    { key: 'editor', title: 'GPX editor and route planner', line: 'Open, edit and export GPX files', shot: 'editor' },
    { key: 'planner', title: 'Plan the trip', line: 'Weather along the route, stages and comparisons', shot: 'stages' },
    {
        key: 'winter',
        title: 'Slope angle map',
        line: 'Avalanche terrain and bulletins on your route',
        shot: 'avalanche',
    },
    { key: 'ai', title: 'AI route assistant', line: 'Describe the outing, get a route to edit', shot: 'ai' },
    { key: 'windows', title: 'Tramvale for Windows', line: 'The editor in a window of its own', shot: 'editor' },
    { key: 'android', title: 'Tramvale on the phone', line: 'Follow your route with alerts', shot: 'phone-sheet' },
    {
        key: 'logo',
        title: 'GPX editor and route planner',
        line: 'Plan the route, organize the trip and share the adventure.',
    },
];

const desktopSize = { w: 2160, h: 1290 };
const phoneSize = { w: 600, h: 1333 };
const types: Record<string, string> = { avif: 'avif', webp: 'webp', jpeg: 'jpg' };

/** The picture of one screenshot: the 1080 and 2160 pixel wide variants, or the phone's one size. */
export function pictureSource(name: string): PictureSource {
    const phone = name.startsWith('phone-');
    const widths = phone ? [phoneSize.w] : [1080, 2160];
    const file = (width: number, extension: string) => `/pictures/${name}-${width}.${extension}`;
    const sources = Object.fromEntries(
        Object.entries(types).map(([type, extension]) => [
            type,
            widths.map((width) => (phone ? file(width, extension) : `${file(width, extension)} ${width}w`)).join(', '),
        ]),
    );
    const size = phone ? phoneSize : desktopSize;
    return { sources, img: { src: file(widths[0], 'jpg'), ...size } };
}
