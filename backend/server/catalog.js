// What the REST service may name: tables, columns, relations and procedures of the exposed schema, read from
// the database once after the migrations. Every identifier a request uses is looked up here first.

export const EXPOSED_SCHEMA = 'public';

/** @typedef {{ table: string, columns: string[], ref: string, refColumns: string[] }} ForeignKey */
/** @typedef {{ name: string, columns: Map<string, string>, primaryKey: string[], foreignKeys: ForeignKey[] }} Table */
/** @typedef {{ name: string, type: string, required: boolean }} Argument */
/** @typedef {{ name: string, returnsSet: boolean, returns: string, args: Argument[] }} Procedure */
/** @typedef {{ tables: Map<string, Table>, procedures: Map<string, Procedure[]> }} Catalog */

/** @param {unknown} name */
export function quoteIdent(name) {
    return `"${String(name).replace(/"/g, '""')}"`;
}

/** @param {import('./db.js').Pool} pool @returns {Promise<Catalog>} */
export async function loadCatalog(pool) {
    const columns = await pool.query(
        `select c.relname as table, a.attname as column, format_type(a.atttypid, a.atttypmod) as type
         from pg_class c join pg_namespace n on n.oid = c.relnamespace
              join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
         where n.nspname = $1 and c.relkind in ('r', 'v', 'p') order by c.relname, a.attnum`,
        [EXPOSED_SCHEMA],
    );
    const keys = await pool.query(
        `select c.relname as table, r.relname as ref, con.contype as kind,
                array(select a.attname from unnest(con.conkey) with ordinality k(n, i)
                      join pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.n order by k.i)::text[] as cols,
                array(select a.attname from unnest(con.confkey) with ordinality k(n, i)
                      join pg_attribute a on a.attrelid = con.confrelid and a.attnum = k.n order by k.i)::text[] as refcols
         from pg_constraint con join pg_class c on c.oid = con.conrelid
              join pg_namespace n on n.oid = c.relnamespace left join pg_class r on r.oid = con.confrelid
         where n.nspname = $1 and con.contype in ('f', 'p')`,
        [EXPOSED_SCHEMA],
    );
    const functions = await pool.query(
        `select p.proname as name, p.proretset as set, format_type(p.prorettype, null) as returns,
                coalesce(p.proargnames[1:p.pronargs], '{}')::text[] as args,
                array(select format_type(t, null) from unnest(p.proargtypes) t)::text[] as types,
                p.pronargdefaults as defaults
         from pg_proc p join pg_namespace n on n.oid = p.pronamespace
         where n.nspname = $1 and p.prokind = 'f'`,
        [EXPOSED_SCHEMA],
    );
    /** @type {Map<string, Table>} */
    const tables = new Map();
    for (const row of columns.rows) {
        let table = tables.get(row.table);
        if (!table) {
            table = { name: row.table, columns: new Map(), primaryKey: [], foreignKeys: [] };
            tables.set(row.table, table);
        }
        table.columns.set(row.column, row.type);
    }
    for (const row of keys.rows) {
        const table = tables.get(row.table);
        if (!table) continue;
        if (row.kind === 'p') table.primaryKey = row.cols;
        else if (tables.has(row.ref))
            table.foreignKeys.push({ table: row.table, columns: row.cols, ref: row.ref, refColumns: row.refcols });
    }
    /** @type {Map<string, Procedure[]>} */
    const procedures = new Map();
    for (const row of functions.rows) {
        const list = procedures.get(row.name) ?? [];
        list.push({
            name: row.name,
            returnsSet: row.set,
            returns: row.returns,
            args: row.args.map((/** @type {string} */ name, /** @type {number} */ i) => ({
                name,
                type: row.types[i],
                required: i < row.args.length - row.defaults,
            })),
        });
        procedures.set(row.name, list);
    }
    return { tables, procedures };
}
