// Forward search of the map's place-search box over a Nominatim server.
import type {
    MaplibreGeocoderApi,
    MaplibreGeocoderApiConfig,
    MaplibreGeocoderFeatureResults,
} from '@maplibre/maplibre-gl-geocoder';
import { nominatimUrl } from '../settings/build';

interface NominatimPlace {
    lat: string;
    lon: string;
    display_name: string;
}

export function placeSearchAddress(query: string, language: string, endpoint = nominatimUrl): string {
    return `${endpoint}/search?format=json&q=${encodeURIComponent(query)}&limit=5&accept-language=${encodeURIComponent(language)}`;
}

/** Any failure (network, a reply that is not JSON) gives no results and no message. */
export async function searchPlaces(
    query: string,
    language: string,
    endpoint = nominatimUrl,
): Promise<MaplibreGeocoderFeatureResults> {
    const features: MaplibreGeocoderFeatureResults['features'] = [];
    try {
        const reply = await fetch(placeSearchAddress(query, language, endpoint));
        const places = (await reply.json()) as NominatimPlace[];
        for (const place of Array.isArray(places) ? places : []) {
            const lon = Number(place.lon);
            const lat = Number(place.lat);
            if (!Number.isFinite(lon) || !Number.isFinite(lat)) continue;
            features.push({
                type: 'Feature',
                geometry: { type: 'Point', coordinates: [lon, lat] },
                properties: {},
                place_name: place.display_name,
                text: place.display_name,
                place_type: ['place'],
                center: [lon, lat],
            });
        }
    } catch {
        return { type: 'FeatureCollection', features: [] };
    }
    return { type: 'FeatureCollection', features };
}

export function placeSearchApi(language: string): MaplibreGeocoderApi {
    return {
        forwardGeocode: (config: MaplibreGeocoderApiConfig) => searchPlaces(String(config.query ?? ''), language),
    };
}

/** The map's language from the page's language parameter: "zh" → "zh-Hans", "pt-BR" → "pt", none → "en". */
export function mapLanguage(param: string | undefined): string {
    if (!param) return 'en';
    if (param === 'zh') return 'zh-Hans';
    return param.split('-')[0];
}
