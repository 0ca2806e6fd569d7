// The 1080 × 1350 share image: map band, bar, title, facts, elevation profile and brand line.
import type { RouteSample } from '../../tools/travel/travel-time';
import { profileChartSvg } from '../compare/profile-chart';
import { siteAddress } from './site-address';

export interface ShareCardData {
    name: string;
    /** Data URL of the map picture, or "" for none. */
    mapImage: string;
    /** [label, value] pairs, one column each. */
    facts: [string, string][];
    points: RouteSample[];
}

export const SHARE_WIDTH = 1080;
export const SHARE_HEIGHT = 1350;
/** The map band's height; the map is captured with the band's aspect ratio. */
export const MAP_BAND_HEIGHT = 760;
export const SHARE_MAP_ASPECT = SHARE_WIDTH / MAP_BAND_HEIGHT;
const MARGIN = 64;
const TEXT_WIDTH = SHARE_WIDTH - 2 * MARGIN;
const INK = '#0f2a33';
const TEAL = '#0d9488';
const MUTED = '#64748b';

const graphemes = (text: string): string[] =>
    Array.from(new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text), (s) => s.segment);

/** The title shortened with "…" until it fits the width; never below 4 characters, never inside an emoji. */
export function fitTitle(name: string, measure: (text: string) => number, width = TEXT_WIDTH): string {
    let text = name || 'Tramvale';
    let characters = graphemes(text);
    while (measure(text) > width && characters.length > 4) {
        text = (characters.slice(0, -2).join('').trimEnd() + '…').replace(/……$/, '…');
        characters = graphemes(text);
    }
    return text;
}

/** A decoded image, or none when it does not load. */
export function loadImage(address: string): Promise<HTMLImageElement | null> {
    return new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(image);
        image.onerror = () => resolve(null);
        image.src = address;
    });
}

function drawMapBand(context: CanvasRenderingContext2D, picture: HTMLImageElement | null): void {
    if (!picture) {
        context.fillStyle = INK;
        context.fillRect(0, 0, SHARE_WIDTH, MAP_BAND_HEIGHT);
        return;
    }
    const scale = Math.max(SHARE_WIDTH / picture.naturalWidth, MAP_BAND_HEIGHT / picture.naturalHeight);
    const width = picture.naturalWidth * scale;
    const height = picture.naturalHeight * scale;
    context.save();
    context.beginPath();
    context.rect(0, 0, SHARE_WIDTH, MAP_BAND_HEIGHT);
    context.clip();
    context.drawImage(picture, (SHARE_WIDTH - width) / 2, (MAP_BAND_HEIGHT - height) / 2, width, height);
    context.restore();
}

function profileImageAddress(points: RouteSample[]): string {
    const svg = profileChartSvg([{ color: TEAL, points }], 476, 112).replace(
        'width="100%"',
        'width="952" height="224" font-family="Arial, sans-serif"',
    );
    return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
    return new Promise((resolve, reject) => {
        try {
            canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('canvas'))), 'image/png');
        } catch {
            reject(new Error('canvas'));
        }
    });
}

/** Draws the share image; fails with "canvas" when it cannot be encoded. */
export async function renderShareImage(data: ShareCardData): Promise<Blob> {
    const canvas = document.createElement('canvas');
    canvas.width = SHARE_WIDTH;
    canvas.height = SHARE_HEIGHT;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('canvas');
    const family = getComputedStyle(document.body).fontFamily || 'sans-serif';
    const font = (weight: number, size: number) => `${weight} ${size}px ${family}`;
    const [picture, profile, icon] = await Promise.all([
        data.mapImage ? loadImage(data.mapImage) : null,
        data.points.length >= 2 ? loadImage(profileImageAddress(data.points)) : null,
        loadImage('/pwa-192.png'),
    ]);

    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, SHARE_WIDTH, SHARE_HEIGHT);
    drawMapBand(context, picture);
    context.fillStyle = TEAL;
    context.fillRect(0, MAP_BAND_HEIGHT, SHARE_WIDTH, 8);

    context.font = font(800, 54);
    context.fillStyle = INK;
    context.fillText(
        fitTitle(data.name, (text) => context.measureText(text).width),
        MARGIN,
        MAP_BAND_HEIGHT + 92,
    );

    const column = TEXT_WIDTH / Math.max(1, data.facts.length);
    data.facts.forEach(([label, value], i) => {
        const x = MARGIN + i * column;
        context.font = font(800, 46);
        context.fillStyle = TEAL;
        context.fillText(value, x, MAP_BAND_HEIGHT + 178);
        context.font = font(500, 26);
        context.fillStyle = MUTED;
        context.fillText(label, x, MAP_BAND_HEIGHT + 216);
    });

    if (profile) context.drawImage(profile, MARGIN, 1010, TEXT_WIDTH, 224);

    const baseline = SHARE_HEIGHT - 70;
    if (icon) context.drawImage(icon, MARGIN, 1246, 48, 48);
    context.font = font(800, 34);
    context.fillStyle = INK;
    context.fillText('Tram', MARGIN + 64, baseline);
    const after = MARGIN + 64 + context.measureText('Tram').width;
    context.font = font(600, 34);
    context.fillStyle = TEAL;
    context.fillText('vale', after, baseline);
    context.font = font(500, 28);
    context.fillStyle = MUTED;
    context.textAlign = 'right';
    context.fillText(siteAddress, SHARE_WIDTH - MARGIN, baseline);
    return encodePng(canvas);
}
