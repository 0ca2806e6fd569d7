// The product backend's table interface in the format of its REST server (PostgREST): inserts into and
// reads of the usage-event table. Rows are kept per server origin, so each test server starts empty.

/** @type {Record<string, string[]>} */
const TABLES = {
    analytics_events: [
        'visitor_id',
        'session_id',
        'path',
        'lang',
        'platform',
        'device',
        'timezone',
        'signed_in',
        'name',
        'props',
        'referrer',
    ],
};

/** @type {Map<string, Map<string, object[]>>} */
const stored = new Map();

/** @param {string} origin @param {string} table */
function rowsOf(origin, table) {
    let tables = stored.get(origin);
    if (!tables) stored.set(origin, (tables = new Map()));
    let rows = tables.get(table);
    if (!rows) tables.set(table, (rows = []));
    return rows;
}

/** @param {number} status @param {unknown} value */
const json = (status, value) => ({ status, type: 'application/json', body: JSON.stringify(value) });
/** @param {number} status @param {string} code @param {string} message */
const problem = (status, code, message) => json(status, { code, details: null, hint: null, message });

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/rest/v1',
    handle({ method, path, body, origin, headers }) {
        const table = path.replace(/^\//, '');
        if (!Object.hasOwn(TABLES, table)) {
            return problem(404, 'PGRST205', `Could not find the table 'public.${table}' in the schema cache`);
        }
        if (!headers.apikey)
            return json(401, {
                message: 'No API key found in request',
                hint: 'No `apikey` request header or url param was found.',
            });
        const rows = rowsOf(origin, table);
        if (method === 'GET') return json(200, rows);
        if (method === 'DELETE') {
            rows.length = 0;
            return { status: 204 };
        }
        if (method !== 'POST') return problem(405, 'PGRST117', `Unsupported HTTP method: ${method}`);
        let payload;
        try {
            payload = JSON.parse(body);
        } catch {
            return problem(400, 'PGRST102', 'Empty or invalid json');
        }
        const inserted = Array.isArray(payload) ? payload : [payload];
        for (const row of inserted) {
            const unknown = Object.keys(row).find((column) => !TABLES[table].includes(column));
            if (unknown)
                return problem(
                    400,
                    'PGRST204',
                    `Could not find the '${unknown}' column of '${table}' in the schema cache`,
                );
        }
        const at = new Date().toISOString();
        const added = inserted.map((row) => ({ id: rows.length + 1, created_at: at, ...row }));
        rows.push(...added);
        const prefer = String(headers.prefer ?? '');
        return prefer.includes('return=representation') ? json(201, added) : { status: 201, body: '' };
    },
};
