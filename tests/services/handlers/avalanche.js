// The avalanche tool's services over one winter scene: EAWS bulletins (CAAML JSON) and micro-regions
// (GeoJSON), Open-Meteo snow forecasts, and the scene's terrarium terrain tiles.
import { bulletinFile, forecastLocation, microRegionsFile, sceneTile } from '../generators/avalanche.js';

const BULLETIN = /^\/eaws_bulletins\/(\d{4}-\d\d-\d\d)\/(\d{4}-\d\d-\d\d)-([A-Z0-9-]+?)(?:\.([a-z]{2}))?\.json$/;
const REGIONS = /^\/micro-regions\/([A-Z0-9-]+)_micro-regions\.geojson\.json$/;
const TERRAIN = /^\/terrain\/(\d+)\/(\d+)\/(\d+)\.webp$/;

const json = (/** @type {unknown} */ value) =>
    value === undefined ? undefined : { type: 'application/json', body: JSON.stringify(value) };

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/avalanche',
    async handle({ path, url }) {
        let m = BULLETIN.exec(path);
        if (m && m[1] === m[2]) return json(bulletinFile(m[3], m[1], m[4]));
        if ((m = REGIONS.exec(path))) return json(microRegionsFile(m[1]));
        if ((m = TERRAIN.exec(path))) {
            const tile = await sceneTile(Number(m[1]), Number(m[2]), Number(m[3]));
            return tile && { type: 'image/webp', body: tile };
        }
        if (path === '/v1/forecast') {
            const list = (/** @type {string} */ name) => (url.searchParams.get(name) ?? '').split(',').map(Number);
            const [lats, lons, elevations] = [list('latitude'), list('longitude'), list('elevation')];
            const locations = lats.map((lat, i) => forecastLocation(i, lat, lons[i], elevations[i]));
            return json(locations.length === 1 ? locations[0] : locations);
        }
        return undefined;
    },
};
