// Routing engines: a BRouter server ("/routing/brouter", GET) and a GraphHopper-compatible one
// ("/routing/graphhopper", POST). The route follows the requested points with a point about every 100 m,
// elevations rising 1 m per point, and two ways (a track, then a path with mountain-bike scale).
// A kind in the path gives an engine's error on demand: "/routing/<kind>/brouter" and
// "/routing/<kind>/graphhopper", kinds as in ERRORS below plus "plain" (non-JSON 200), "noroute"
// (JSON 200 without a route), "noele" (no elevations), "untagged" (no way table or details) and "hang"
// (never answers).

/** @typedef {number[]} Position longitude, latitude and, where known, elevation */

/** @type {Record<string, string>} */
const BROUTER_ERRORS = {
    from: 'from-position not mapped in existing datafile',
    via: 'via1-position not mapped in existing datafile',
    to: 'to-position not mapped in existing datafile',
    timeout: 'operation killed by thread-priority-watchdog after 60 seconds: Time-out',
    text: '<html><body><h1>Server error</h1><p>datafile   E5_N45.rd5 missing</p></body></html>',
};

/** @type {Record<string, { message?: string, hints?: { details: string }[] }>} */
const GRAPHHOPPER_ERRORS = {
    from: {
        message: 'Cannot find point 0: 45.0,5.0',
        hints: [{ details: 'com.graphhopper.util.exceptions.PointNotFoundException' }],
    },
    via: {
        message: 'Cannot find point 1: 45.0,5.0',
        hints: [{ details: 'com.graphhopper.util.exceptions.PointNotFoundException' }],
    },
    to: {
        message: 'Cannot find point 1: 45.0,5.0',
        hints: [{ details: 'com.graphhopper.util.exceptions.PointNotFoundException' }],
    },
    distance: {
        message: 'Point 1 is too far from point 0',
        hints: [{ details: 'com.graphhopper.util.exceptions.PointDistanceExceededException' }],
    },
    connection: {
        message: 'Connection between locations not found',
        hints: [{ details: 'com.graphhopper.util.exceptions.ConnectionNotFoundException' }],
    },
    text: { message: 'Internal <b>server</b> error' },
    nomessage: {},
};

const STEP_DEG = 0.001;

/** The route's positions: each requested leg cut into steps of about 100 m. @param {Position[]} points */
function routePositions(points) {
    /** @type {Position[]} */
    const positions = [];
    for (let i = 1; i < points.length; i++) {
        const [lon0, lat0] = points[i - 1];
        const [lon1, lat1] = points[i];
        const steps = Math.max(1, Math.ceil(Math.hypot(lon1 - lon0, lat1 - lat0) / STEP_DEG));
        for (let s = 0; s < steps; s++) {
            positions.push([lon0 + ((lon1 - lon0) * s) / steps, lat0 + ((lat1 - lat0) * s) / steps]);
        }
    }
    const last = points.at(-1);
    if (last) positions.push([last[0], last[1]]);
    // Way tables address coordinates in millionths of a degree.
    return positions.map(([lon, lat]) => [Math.round(lon * 1e6) / 1e6, Math.round(lat * 1e6) / 1e6]);
}

/** @param {Position[]} positions @param {string} kind */
const withElevations = (positions, kind) =>
    kind === 'noele' ? positions : positions.map(([lon, lat], i) => [lon, lat, 1000 + i]);

/** @param {Position[]} points @param {string} kind */
function brouterReply(points, kind) {
    const positions = routePositions(points);
    const middle = Math.floor((positions.length - 1) / 2);
    const header = ['Longitude', 'Latitude', 'Elevation', 'Distance', 'WayTags'];
    /** @param {Position} position @param {string} tags */
    const row = ([lon, lat], tags) => [
        String(Math.round(lon * 1e6)),
        String(Math.round(lat * 1e6)),
        '1000',
        '100',
        tags,
    ];
    const messages =
        kind === 'untagged'
            ? [header]
            : [
                  header,
                  row(positions[middle], 'highway=track surface=gravel'),
                  row(
                      positions[positions.length - 1],
                      'highway=path surface=ground mtb:scale=2 sac_scale=mountain_hiking',
                  ),
              ];
    return {
        type: 'FeatureCollection',
        features: [
            {
                type: 'Feature',
                properties: { creator: 'fixture engine', 'track-length': String(positions.length * 100), messages },
                geometry: { type: 'LineString', coordinates: withElevations(positions, kind) },
            },
        ],
    };
}

/** @param {Position[]} points @param {string} kind */
function graphhopperReply(points, kind) {
    const positions = routePositions(points);
    const n = positions.length;
    const middle = Math.floor((n - 1) / 2);
    const details =
        kind === 'untagged'
            ? {}
            : {
                  road_class: [
                      [0, middle, 'track'],
                      [middle, n - 1, 'path'],
                  ],
                  surface: [
                      [0, middle, 'gravel'],
                      [middle, n - 1, 'other'],
                  ],
                  hike_rating: [
                      [0, middle, 1],
                      [middle, n - 1, 3],
                  ],
                  mtb_rating: [
                      [0, middle, 'missing'],
                      [middle, n - 1, 3],
                  ],
              };
    return {
        paths: [
            {
                distance: n * 100,
                points: { type: 'LineString', coordinates: withElevations(positions, kind) },
                details,
            },
        ],
    };
}

const json = (/** @type {unknown} */ body, status = 200) => ({
    status,
    type: 'application/json',
    body: JSON.stringify(body),
});

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/routing',
    async handle({ path, url, body }) {
        const m = /^(?:\/([a-z]+))?\/(brouter|graphhopper)$/.exec(path);
        if (!m) return undefined;
        const kind = m[1] ?? '';
        const engine = m[2];
        if (kind === 'hang') return new Promise(() => {});
        if (kind === 'plain') return { type: 'text/html', body: '<html><body>Welcome to nginx!</body></html>' };
        if (kind === 'noroute') return json({ status: 'ok' });
        if (engine === 'brouter') {
            if (BROUTER_ERRORS[kind]) return { status: 400, type: 'text/plain', body: BROUTER_ERRORS[kind] };
            const lonlats = (url.searchParams.get('lonlats') ?? '').split('|').map((p) => p.split(',').map(Number));
            if (lonlats.length < 2 || lonlats.some((p) => p.length !== 2 || p.some((v) => !Number.isFinite(v)))) {
                return { status: 400, type: 'text/plain', body: 'lonlats parameter not valid' };
            }
            return json(brouterReply(lonlats, kind));
        }
        if (GRAPHHOPPER_ERRORS[kind]) return json(GRAPHHOPPER_ERRORS[kind], 400);
        let request;
        try {
            request = JSON.parse(body);
        } catch {
            return json({ message: 'Unsupported request body' }, 400);
        }
        if (!Array.isArray(request.points) || request.points.length < 2)
            return json({ message: 'At least 2 points have to be specified' }, 400);
        return json(graphhopperReply(request.points, kind));
    },
};
