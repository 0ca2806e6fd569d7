// The table and procedure service (/rest/v1): the query syntax of the client library, turned into
// parameterised SQL over identifiers taken from the catalogue, run under the caller's role.
import pg from 'pg';
import { asCaller } from './db.js';
import { EXPOSED_SCHEMA, quoteIdent } from './catalog.js';
import { HttpError, readJson, sendJson } from './http.js';

/** @typedef {import('./http.js').Request} Request */
/** @typedef {import('./http.js').Response} Response */
/** @typedef {import('./catalog.js').Catalog} Catalog */
/** @typedef {import('./catalog.js').Table} Table */
/** @typedef {import('./catalog.js').ForeignKey} ForeignKey */
/** @typedef {{ pool: import('./db.js').Pool, catalog: Catalog }} Context */
/**
 * Values of a statement's parameters, $1 first.
 * @typedef {unknown[]} Params
 */

const RESERVED_PARAMS = new Set(['select', 'order', 'limit', 'offset', 'columns', 'on_conflict']);
/** @type {Record<string, string>} */
const OPERATORS = { eq: '=', neq: '<>', gt: '>', gte: '>=', lt: '<', lte: '<=' };
/** @type {Record<string, string>} */
const IS_VALUES = { null: 'null', true: 'true', false: 'false', unknown: 'unknown' };
const SINGLE_OBJECT = 'application/vnd.pgrst.object+json';
// Anyone may add usage events, so one request carries no more than the document's recorder ever sends: its
// batches stay under 60,000 bytes, and its shortest row takes 236, so a batch never holds more than 253.
const MAX_USAGE_ROWS = 253;

/** @param {number} status @param {string} code @param {string} message @param {string | null} details */
const restError = (status, code, message, details = null) =>
    new HttpError(status, { code, message, details, hint: null });

// The hosted service's statuses for database errors: these codes and classes are the server's, a conflict,
// not found or refused; any other error of the database is the request's, a 400. Errors that do not come
// from the database are the server's.
/** @type {Record<string, number>} */
const STATUS_OF_CODE = { 23503: 409, 23505: 409, 25006: 405, 42883: 404, '42P01': 404, '42P17': 500, P0001: 400 };
const SERVER_CLASSES = ['09', '25', '2D', '38', '39', '3B', '40', '54', '55', '57', '58', 'F0', 'HV', 'P0', 'XX'];
/** @type {Record<string, number>} */
const STATUS_OF_CLASS = {
    '08': 503,
    53: 503,
    '0L': 403,
    '0P': 403,
    28: 403,
    ...Object.fromEntries(SERVER_CLASSES.map((c) => [c, 500])),
};

/** @param {unknown} error @param {string | undefined} role */
function statusOf(error, role) {
    if (!(error instanceof pg.DatabaseError)) return 500;
    const code = error.code ?? '';
    if (code === '42501') return role === 'anon' ? 401 : 403;
    return STATUS_OF_CODE[code] ?? STATUS_OF_CLASS[code.slice(0, 2)] ?? 400;
}

/**
 * A database error as the client library expects it: its code, message and an HTTP status.
 * @param {unknown} thrown @param {string | undefined} role
 */
export function databaseError(thrown, role) {
    if (thrown instanceof HttpError) return thrown;
    const error = /** @type {Error & Partial<Pick<pg.DatabaseError, 'code' | 'detail' | 'hint'>>} */ (thrown);
    const code = error.code ?? '';
    return new HttpError(statusOf(thrown, role), {
        code,
        message: error.message,
        details: error.detail ?? null,
        hint: error.hint ?? null,
    });
}

/** @param {Catalog} catalog @param {string} name */
function tableOf(catalog, name) {
    const table = catalog.tables.get(name);
    if (!table)
        throw restError(404, 'PGRST205', `Could not find the table '${EXPOSED_SCHEMA}.${name}' in the schema cache`);
    return table;
}

/** @param {Table} table @param {string} name */
function columnOf(table, name) {
    if (!table.columns.has(name)) throw restError(400, '42703', `column ${table.name}.${name} does not exist`);
    return quoteIdent(name);
}

/** Splits on commas outside parentheses and double quotes. @param {string} text */
function splitTop(text) {
    /** @type {string[]} */
    const parts = [];
    let depth = 0;
    let quoted = false;
    let current = '';
    for (const c of text) {
        if (c === '"') quoted = !quoted;
        else if (!quoted && c === '(') depth++;
        else if (!quoted && c === ')') depth--;
        if (c === ',' && depth === 0 && !quoted) {
            parts.push(current);
            current = '';
        } else current += c;
    }
    if (depth !== 0 || quoted) throw restError(400, 'PGRST100', `failed to parse select parameter (${text})`);
    parts.push(current);
    return parts.map((p) => p.trim()).filter((p) => p !== '');
}

/**
 * The relation that embeds `child` under `parent`: one-to-many gives a list, many-to-one an object.
 * @param {Table} parent @param {Table} child
 */
function relationBetween(parent, child) {
    const toMany = child.foreignKeys.filter((fk) => fk.ref === parent.name);
    const toOne = parent.foreignKeys.filter((fk) => fk.ref === child.name);
    // A composite key that contains a simpler one names the same relation; prefer the simplest.
    const simplest = (/** @type {ForeignKey[]} */ list) =>
        list.filter(
            (fk) =>
                !list.some(
                    (o) =>
                        o !== fk &&
                        o.columns.length < fk.columns.length &&
                        o.columns.every((c) => fk.columns.includes(c)),
                ),
        );
    const candidates = [
        ...simplest(toMany).map((fk) => ({ fk, many: true })),
        ...simplest(toOne).map((fk) => ({ fk, many: false })),
    ];
    if (candidates.length === 0)
        throw restError(
            400,
            'PGRST200',
            `Could not find a relationship between '${parent.name}' and '${child.name}' in the schema cache`,
        );
    if (candidates.length > 1)
        throw restError(
            300,
            'PGRST201',
            `Could not embed because more than one relationship was found for '${parent.name}' and '${child.name}'`,
        );
    return candidates[0];
}

/**
 * Select expressions over alias `from` for a select text such as "id, name, project_members(user_id, role)".
 * @param {Catalog} catalog @param {Table} table @param {string | null} text @param {string} from
 * @returns {string}
 */
function selectList(catalog, table, text, from, depth = 0) {
    const items = splitTop(text || '*');
    const out = [];
    for (const item of items) {
        const open = item.indexOf('(');
        if (item === '*') {
            out.push(`${from}.*`);
        } else if (open > 0 && item.endsWith(')')) {
            const child = tableOf(catalog, item.slice(0, open).trim());
            const { fk, many } = relationBetween(table, child);
            const alias = `_t${depth + 1}`;
            const inner = selectList(catalog, child, item.slice(open + 1, -1), alias, depth + 1);
            const [childCols, parentCols] = many ? [fk.columns, fk.refColumns] : [fk.refColumns, fk.columns];
            const join = childCols
                .map((c, i) => `${alias}.${quoteIdent(c)} = ${from}.${quoteIdent(parentCols[i])}`)
                .join(' and ');
            const rows = `select ${inner} from ${EXPOSED_SCHEMA}.${quoteIdent(child.name)} ${alias} where ${join}`;
            out.push(
                many
                    ? `(select coalesce(json_agg(_e), '[]'::json) from (${rows}) _e) as ${quoteIdent(child.name)}`
                    : `(select row_to_json(_e) from (${rows}) _e) as ${quoteIdent(child.name)}`,
            );
        } else {
            const column = columnOf(table, item);
            out.push(`${from}.${column}`);
        }
    }
    return out.join(', ');
}

/** @param {string} text */
function parseInList(text) {
    if (!text.startsWith('(') || !text.endsWith(')'))
        throw restError(400, 'PGRST100', `failed to parse filter (in.${text})`);
    return splitTop(text.slice(1, -1)).map((v) => (v.startsWith('"') && v.endsWith('"') ? v.slice(1, -1) : v));
}

/**
 * WHERE conditions from the filter parameters; values become parameters of `params`.
 * @param {Table} table @param {URLSearchParams} query @param {string} from @param {Params} params
 */
function filters(table, query, from, params) {
    const conditions = [];
    for (const [key, raw] of query) {
        if (RESERVED_PARAMS.has(key)) continue;
        const column = `${from}.${columnOf(table, key)}`;
        let rest = raw;
        const negate = rest.startsWith('not.');
        if (negate) rest = rest.slice(4);
        const dot = rest.indexOf('.');
        const op = dot < 0 ? rest : rest.slice(0, dot);
        const value = dot < 0 ? '' : rest.slice(dot + 1);
        let condition;
        if (op in OPERATORS) {
            params.push(value);
            condition = `${column} ${OPERATORS[op]} $${params.length}`;
        } else if (op === 'in') {
            params.push(parseInList(value));
            condition = `${column} = any($${params.length})`;
        } else if (op === 'is' && value in IS_VALUES) {
            condition = `${column} is ${IS_VALUES[value]}`;
        } else if (op === 'like' || op === 'ilike') {
            params.push(value.replace(/\*/g, '%'));
            condition = `${column}::text ${op} $${params.length}`;
        } else {
            throw restError(400, 'PGRST100', `failed to parse filter (${raw})`);
        }
        conditions.push(negate ? `not (${condition})` : condition);
    }
    return conditions.length ? `where ${conditions.join(' and ')}` : '';
}

/** @param {Table} table @param {string | null} text @param {string} from */
function orderBy(table, text, from) {
    if (!text) return '';
    const terms = text.split(',').map((term) => {
        const [name, ...modifiers] = term.trim().split('.');
        const parts = [`${from}.${columnOf(table, name)}`];
        for (const m of modifiers) {
            if (m === 'asc' || m === 'desc') parts.push(m);
            else if (m === 'nullsfirst' || m === 'nullslast')
                parts.push(m === 'nullsfirst' ? 'nulls first' : 'nulls last');
            else throw restError(400, 'PGRST100', `failed to parse order (${text})`);
        }
        return parts.join(' ');
    });
    return `order by ${terms.join(', ')}`;
}

/** @param {string | null} text @param {string} name */
function wholeNumber(text, name) {
    if (text == null) return null;
    if (!/^\d+$/.test(text)) throw restError(400, 'PGRST100', `failed to parse ${name} (${text})`);
    return Number(text);
}

/** @param {Request} req */
function preferences(req) {
    const prefer = new Set(
        String(req.headers.prefer ?? '')
            .split(',')
            .map((p) => p.trim())
            .filter(Boolean),
    );
    return {
        representation: prefer.has('return=representation'),
        merge: prefer.has('resolution=merge-duplicates'),
        ignore: prefer.has('resolution=ignore-duplicates'),
    };
}

/**
 * Rows as JSON, through the select list, from a source that is a table or a CTE named _m.
 * @param {Catalog} catalog @param {Table} table @param {URLSearchParams} query @param {string} source
 */
function jsonRows(catalog, table, query, source, tail = '') {
    const list = selectList(catalog, table, query.get('select'), '_t0');
    return `select coalesce(json_agg(_r), '[]'::json) as rows from (select ${list} from ${source} _t0 ${tail}) _r`;
}

/** @param {Table} table @param {object[]} rows @param {URLSearchParams} query */
function insertColumns(table, rows, query) {
    const named = query.get('columns');
    const keys = named
        ? named.split(',').map((c) => c.trim().replace(/^"|"$/g, ''))
        : [...new Set(rows.flatMap((r) => Object.keys(r)))];
    for (const key of keys) columnOf(table, key);
    return keys;
}

/**
 * The insert (or upsert, as `prefer` asks) of `rows` into `target`, its rows as the last of `params`.
 * @param {Table} table @param {string} target @param {object[]} rows @param {URLSearchParams} query
 * @param {ReturnType<typeof preferences>} prefer @param {Params} params
 */
function insertStatement(table, target, rows, query, prefer, params) {
    const keys = insertColumns(table, rows, query);
    const cols = keys.map(quoteIdent).join(', ');
    params.push(JSON.stringify(rows));
    // As with the hosted service, a key some rows leave out is null in those rows, and a row without keys asks
    // for every default.
    const columnList = keys.length > 0 ? ` (${cols})` : '';
    const statement = `insert into ${target}${columnList} select ${cols} from json_populate_recordset(null::${target}, $1::json)`;
    if (!prefer.merge && !prefer.ignore) return statement;
    const onConflict = query.get('on_conflict');
    const conflict = onConflict ? onConflict.split(',').map((c) => c.trim()) : table.primaryKey;
    const conflictTarget = conflict.map((c) => columnOf(table, c)).join(', ');
    const updates = keys
        .filter((k) => !conflict.includes(k))
        .map((k) => `${quoteIdent(k)} = excluded.${quoteIdent(k)}`);
    return prefer.ignore || updates.length === 0
        ? `${statement} on conflict (${conflictTarget}) do nothing`
        : `${statement} on conflict (${conflictTarget}) do update set ${updates.join(', ')}`;
}

/** @param {Context} ctx @param {Request} req @param {Response} res @param {string} name @param {URLSearchParams} query */
async function handleTable(ctx, req, res, name, query) {
    const { catalog } = ctx;
    const table = tableOf(catalog, name);
    const target = `${EXPOSED_SCHEMA}.${quoteIdent(table.name)}`;
    const prefer = preferences(req);
    const single = String(req.headers.accept ?? '').includes(SINGLE_OBJECT);
    /** @type {Params} */
    const params = [];
    /** @type {string} */
    let sql;
    let status = 200;
    let returnsRows = true;
    if (req.method === 'GET' || req.method === 'HEAD') {
        const limit = wholeNumber(query.get('limit'), 'limit');
        const offset = wholeNumber(query.get('offset'), 'offset');
        const where = filters(table, query, '_t0', params);
        const tail = [
            where,
            orderBy(table, query.get('order'), '_t0'),
            limit != null ? `limit ${limit}` : '',
            offset != null ? `offset ${offset}` : '',
        ].join(' ');
        sql = jsonRows(catalog, table, query, target, tail);
    } else if (req.method === 'POST') {
        const body = await readJson(req);
        const rows = Array.isArray(body) ? body : [body];
        if (rows.some((r) => r === null || typeof r !== 'object' || Array.isArray(r)))
            throw restError(400, 'PGRST102', 'All object keys must match');
        if (table.name === 'analytics_events' && rows.length > MAX_USAGE_ROWS)
            throw restError(413, '54000', `At most ${MAX_USAGE_ROWS} usage events are taken in one request`);
        status = 201;
        returnsRows = prefer.representation;
        // An empty array inserts nothing.
        if (rows.length === 0) sql = `select '[]'::json as rows`;
        else {
            const statement = insertStatement(table, target, rows, query, prefer, params);
            sql = returnsRows
                ? `with _m as (${statement} returning *) ${jsonRows(catalog, table, query, '_m')}`
                : statement;
        }
    } else if (req.method === 'PATCH') {
        const body = await readJson(req);
        if (body === null || typeof body !== 'object' || Array.isArray(body))
            throw restError(400, 'PGRST102', 'Empty or invalid json');
        const keys = Object.keys(body);
        for (const key of keys) columnOf(table, key);
        if (keys.length === 0) throw restError(400, 'PGRST102', 'Empty or invalid json');
        params.push(JSON.stringify(body));
        const where = filters(table, query, '_t0', params);
        const sets = keys.map((k) => `${quoteIdent(k)} = _v.${quoteIdent(k)}`).join(', ');
        const statement = `update ${target} _t0 set ${sets} from json_populate_record(null::${target}, $1::json) _v ${where}`;
        returnsRows = prefer.representation;
        status = returnsRows ? 200 : 204;
        sql = returnsRows
            ? `with _m as (${statement} returning _t0.*) ${jsonRows(catalog, table, query, '_m')}`
            : statement;
    } else if (req.method === 'DELETE') {
        const where = filters(table, query, '_t0', params);
        const statement = `delete from ${target} _t0 ${where}`;
        returnsRows = prefer.representation;
        status = returnsRows ? 200 : 204;
        sql = returnsRows
            ? `with _m as (${statement} returning _t0.*) ${jsonRows(catalog, table, query, '_m')}`
            : statement;
    } else {
        throw restError(405, 'PGRST117', `Unsupported HTTP method: ${req.method}`);
    }
    const answer = await run(ctx, req, async (client) => {
        const result = await client.query(sql, params);
        if (!returnsRows) return undefined;
        /** @type {unknown[]} */
        const rows = result.rows[0].rows;
        if (single) {
            if (rows.length !== 1)
                throw restError(
                    406,
                    'PGRST116',
                    'Cannot coerce the result to a single JSON object',
                    `The result contains ${rows.length} rows`,
                );
            return rows[0];
        }
        return rows;
    });
    if (answer === undefined) {
        res.writeHead(status);
        res.end();
    } else
        sendJson(res, status, answer, {
            'content-range': Array.isArray(answer) ? `0-${Math.max(answer.length - 1, 0)}/*` : '0-0/*',
        });
}

/** @param {Context} ctx @param {Request} req @param {Response} res @param {string} name */
async function handleRpc(ctx, req, res, name) {
    if (req.method !== 'POST') throw restError(405, 'PGRST117', `Unsupported HTTP method: ${req.method}`);
    const args = await readJson(req);
    if (args === null || typeof args !== 'object' || Array.isArray(args))
        throw restError(400, 'PGRST102', 'Empty or invalid json');
    const given = Object.keys(args);
    const fn = (ctx.catalog.procedures.get(name) ?? []).find(
        (f) =>
            given.every((g) => f.args.some((a) => a.name === g)) &&
            f.args.every((a) => !a.required || given.includes(a.name)),
    );
    if (!fn) {
        const signature = given.map((g) => `${g}`).join(', ');
        throw restError(
            404,
            'PGRST202',
            `Could not find the function ${EXPOSED_SCHEMA}.${name}(${signature}) in the schema cache`,
        );
    }
    /** @type {Params} */
    const params = [];
    const named = fn.args
        .filter((arg) => given.includes(arg.name))
        .map((arg) => {
            const value = args[arg.name];
            params.push(value === null ? null : typeof value === 'object' ? JSON.stringify(value) : String(value));
            return `${quoteIdent(arg.name)} => $${params.length}::${arg.type}`;
        });
    const call = `${EXPOSED_SCHEMA}.${quoteIdent(fn.name)}(${named.join(', ')})`;
    const sql =
        fn.returns === 'void'
            ? `select ${call}`
            : fn.returnsSet
              ? `select coalesce(json_agg(_r), '[]'::json) as v from ${call} _r`
              : `select to_json(${call}) as v`;
    const value = await run(ctx, req, async (client) => (await client.query(sql, params)).rows[0]?.v);
    if (fn.returns === 'void') {
        res.writeHead(204);
        res.end();
    } else sendJson(res, 200, value ?? null);
}

/**
 * @template T
 * @param {Context} ctx @param {Request} req @param {(client: import('./db.js').CallerClient) => Promise<T>} fn
 */
async function run(ctx, req, fn) {
    try {
        return await asCaller(ctx.pool, req.claims, fn);
    } catch (error) {
        throw databaseError(error, req.claims?.role);
    }
}

/** @param {Context} ctx @param {Request} req @param {Response} res @param {string} path @param {URLSearchParams} query */
export async function handleRest(ctx, req, res, path, query) {
    const rpc = path.match(/^\/rpc\/([^/]+)$/);
    if (rpc) return handleRpc(ctx, req, res, decodeURIComponent(rpc[1]));
    const table = path.match(/^\/([^/]+)$/);
    if (!table) throw restError(404, 'PGRST125', `Invalid path specified in request URL`);
    return handleTable(ctx, req, res, decodeURIComponent(table[1]), query);
}
