// Types of the winter scene for the TypeScript tests that read it.
export const ORIGIN: { lat: number; lon: number };
export const BASE_ELEVATION: number;
export const PLANE_32: { from: number; to: number; slope: number };
export const SLOPE_40: { from: number; to: number; slope: number };
export const MISSING_ROWS_FROM: number;
export function northMetres(lat: number): number;
export function routePoint(metres: number): { lat: number; lon: number };
export function sceneHeight(lon: number, lat: number): number;
export function sceneTile(z: number, x: number, y: number): Promise<Uint8Array> | undefined;
export const microRegions: Record<string, { id: string; coordinates: number[][][] }[]>;
export function microRegionsFile(region: string): unknown;
export function sceneLevel(date: string): number | undefined;
export function bulletinFile(region: string, date: string, language?: string): unknown;
export function localDate(offsetDays?: number, now?: Date): string;
export const SNOWFALL: number[];
export const NO_TEMPERATURES_NORTH_OF: number;
export function forecastLocation(
    index: number,
    latitude: number,
    longitude: number,
    elevation: number,
    now?: Date,
): unknown;
