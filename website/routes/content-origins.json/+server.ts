// The outside origins the document is built to reach, written beside the pages: the desktop host builds its
// window's content policy from this list (images and connections go to these and nowhere else directly).
import { json } from '@sveltejs/kit';
import { catalogueOrigins, originOf } from '../../catalogue/origins';
import { DRIVE_FILES_API } from '../../editor/page-files';
import {
    avalancheBulletinsUrl,
    avalancheRegionsUrl,
    brouterUrl,
    docSearchAppId,
    docSearchEnabled,
    graphhopperUrl,
    mapillaryAccessToken,
    nominatimUrl,
    openMeteoUrl,
    overpassUrl,
    PUBLIC_GOOGLE_DRIVE_KEY,
    PUBLIC_SUPABASE_URL,
    terrainTileJsonUrl,
    terrainTilesUrl,
} from '../../settings/build';

export const prerender = true;

/** The street-level imagery viewer's API (the viewer library's own address). */
const MAPILLARY_GRAPH_API = 'https://graph.mapillary.com';

/** The hosted help search: the search client asks these hosts of the application, in turn. */
const docSearchHosts = (appId: string) => [
    `https://${appId}-dsn.algolia.net`,
    ...[1, 2, 3].map((n) => `https://${appId}-${n}.algolianet.com`),
];

/** The services of the build settings; an empty setting switches its service off and names nothing. */
const serviceAddresses = () => [
    PUBLIC_SUPABASE_URL,
    graphhopperUrl,
    brouterUrl,
    overpassUrl,
    terrainTilesUrl,
    terrainTileJsonUrl,
    nominatimUrl,
    openMeteoUrl,
    avalancheBulletinsUrl,
    avalancheRegionsUrl,
    PUBLIC_GOOGLE_DRIVE_KEY ? DRIVE_FILES_API : '',
    mapillaryAccessToken ? MAPILLARY_GRAPH_API : '',
    ...(docSearchEnabled ? docSearchHosts(docSearchAppId) : []),
];

export function GET(): Response {
    const services = serviceAddresses().flatMap((address) => originOf(address) ?? []);
    return json([...new Set([...catalogueOrigins(), ...services])].sort());
}
