// The sign-in service (/auth/v1): password, sign-up with e-mail confirmation, e-mailed one-time links,
// password reset, refresh, PKCE code exchange, the user record, sign-out and a stand-in Google sign-in.
import { createHash, randomBytes, randomUUID, scryptSync, timingSafeEqual } from 'node:crypto';
import { HttpError, escapeHtml, readBody, readJson, redirect, sendJson } from './http.js';
import { signJwt } from './jwt.js';

const ACCESS_SECONDS = 3600;
const LINK_MS = 3600_000;
const CODE_MS = 300_000;
const MIN_PASSWORD = 6;

/** @typedef {import('./http.js').Request} Request */
/** @typedef {import('./http.js').Response} Response */
/** @typedef {{ to: string, type: string, subject: string, link: string, text: string }} Mail */
/**
 * A PKCE challenge of a sign-in that returns by a redirect.
 * @typedef {{ challenge: string, method: string }} Challenge
 */
/**
 * A redirect sign-in: where it returns, its challenge if any, and once the person is known who and how.
 * @typedef {Partial<Challenge> & { redirectTo: string, userId?: string, amr?: string, pkce?: boolean }} Return
 */
/** A redirect sign-in under way, by its auth code or provider state. @typedef {Return & { expires: number }} Flow */

/** @param {number} status @param {string} code @param {string} message */
const authError = (status, code, message) => new HttpError(status, { code, error_code: code, msg: message, message });

const token = () => randomBytes(32).toString('base64url');
const sha256 = (/** @type {string} */ text) => createHash('sha256').update(text).digest('base64url');

/** @param {string} password */
function hashPassword(password) {
    const salt = randomBytes(16);
    return `scrypt$${salt.toString('base64')}$${scryptSync(password, salt, 32).toString('base64')}`;
}

/** @param {string} password @param {string | null} stored */
function passwordMatches(password, stored) {
    const [kind, salt, hash] = String(stored ?? '').split('$');
    if (kind !== 'scrypt') return false;
    const expected = Buffer.from(hash, 'base64');
    const given = scryptSync(password, Buffer.from(salt, 'base64'), expected.length);
    return timingSafeEqual(given, expected);
}

/** @param {unknown} password */
function checkPassword(password) {
    if (typeof password !== 'string' || password.length < MIN_PASSWORD) {
        throw new HttpError(422, {
            code: 'weak_password',
            error_code: 'weak_password',
            msg: `Password should be at least ${MIN_PASSWORD} characters.`,
            weak_password: { reasons: ['length'] },
        });
    }
}

const normaliseEmail = (/** @type {unknown} */ email) => (typeof email === 'string' ? email.trim().toLowerCase() : '');
const validEmail = (/** @type {string} */ email) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email) && email.length <= 320;

/** @param {Record<string, any>} row a row of auth.users */
function userRecord(row) {
    return {
        id: row.id,
        aud: 'authenticated',
        role: 'authenticated',
        email: row.email,
        email_confirmed_at: row.email_confirmed_at,
        confirmed_at: row.email_confirmed_at,
        last_sign_in_at: row.last_sign_in_at,
        app_metadata: row.raw_app_meta_data,
        user_metadata: row.raw_user_meta_data,
        identities: [],
        created_at: row.created_at,
        updated_at: row.updated_at,
        is_anonymous: false,
    };
}

/**
 * @param {{ pool: import('./db.js').Pool, secret: string, publicUrl: string, siteUrl: string, redirectUrls: string[], outbox: Mail[] }} options
 * @returns {import('./http.js').Service}
 */
export function createAuth({ pool, secret, publicUrl, siteUrl, redirectUrls, outbox }) {
    // Refresh tokens, e-mailed one-time tokens and PKCE codes live with this server run.
    /** @type {Map<string, { userId: string, sessionId: string }>} */
    const refreshTokens = new Map();
    /** @type {Map<string, { userId: string, type: string, redirectTo: string, flow: Return | null, password: string | null, expires: number }>} */
    const oneTimeTokens = new Map();
    /** @type {Map<string, Flow>} */
    const flows = new Map();

    const allowedRedirect = (/** @type {unknown} */ target) =>
        typeof target === 'string' && redirectUrls.includes(target) ? target : siteUrl;

    /** @param {'id' | 'email'} column @param {string} value */
    async function userBy(column, value) {
        const sql =
            column === 'id' ? 'select * from auth.users where id = $1' : 'select * from auth.users where email = $1';
        return (await pool.query(sql, [value])).rows[0] ?? null;
    }

    /** @param {string} userId @param {string} method @param {string} sessionId */
    async function issueSession(userId, method, sessionId = randomUUID()) {
        const { rows } = await pool.query('update auth.users set last_sign_in_at = now() where id = $1 returning *', [
            userId,
        ]);
        const user = userRecord(rows[0]);
        const now = Math.floor(Date.now() / 1000);
        const claims = {
            aud: 'authenticated',
            exp: now + ACCESS_SECONDS,
            iat: now,
            iss: `${publicUrl}/auth/v1`,
            sub: user.id,
            email: user.email,
            phone: '',
            app_metadata: user.app_metadata,
            user_metadata: user.user_metadata,
            role: 'authenticated',
            aal: 'aal1',
            amr: [{ method, timestamp: now }],
            session_id: sessionId,
            is_anonymous: false,
        };
        const refresh = token();
        refreshTokens.set(refresh, { userId: user.id, sessionId });
        return {
            access_token: signJwt(claims, secret),
            token_type: 'bearer',
            expires_in: ACCESS_SECONDS,
            expires_at: now + ACCESS_SECONDS,
            refresh_token: refresh,
            user,
        };
    }

    /** @param {Record<string, unknown>} body @returns {Challenge | null} */
    function pkce(body) {
        const challenge = typeof body.code_challenge === 'string' && body.code_challenge ? body.code_challenge : null;
        const method = String(body.code_challenge_method ?? 's256').toLowerCase();
        if (challenge && method !== 's256' && method !== 'plain')
            throw authError(400, 'validation_failed', 'Unsupported code challenge method');
        return challenge ? { challenge, method } : null;
    }

    /**
     * password: the hash a sign-up chose, set when its link is opened.
     * @param {Record<string, any>} user @param {'signup' | 'magiclink' | 'recovery'} type @param {string} redirectTo
     * @param {Return | null} flow @param {string | null} password
     */
    function sendLink(user, type, redirectTo, flow, password = null) {
        const oneTime = token();
        oneTimeTokens.set(oneTime, {
            userId: user.id,
            type,
            redirectTo,
            flow,
            password,
            expires: Date.now() + LINK_MS,
        });
        const link = `${publicUrl}/auth/v1/verify?token=${oneTime}&type=${type}&redirect_to=${encodeURIComponent(redirectTo)}`;
        const subjects = {
            signup: 'Confirm your sign-up',
            magiclink: 'Your sign-in link',
            recovery: 'Reset your password',
        };
        outbox.push({ to: user.email, type, subject: subjects[type], link, text: `${subjects[type]}: ${link}` });
    }

    /** Where a completed redirect sign-in returns: with a one-time code (PKCE), else with the tokens. */
    /**
     * @param {Response} res @param {string} userId @param {Return | null} flow @param {string} redirectTo
     * @param {string} method
     */
    async function finishRedirect(res, userId, flow, redirectTo, method) {
        const target = new URL(redirectTo);
        if (flow) {
            const code = randomUUID();
            flows.set(code, { ...flow, userId, method: flow.method, amr: method, expires: Date.now() + CODE_MS });
            target.searchParams.set('code', code);
            return redirect(res, target.toString());
        }
        const session = await issueSession(userId, method);
        const fragment = new URLSearchParams({
            access_token: session.access_token,
            expires_at: String(session.expires_at),
            expires_in: String(session.expires_in),
            refresh_token: session.refresh_token,
            token_type: 'bearer',
            type: method,
        });
        target.hash = fragment.toString();
        return redirect(res, target.toString());
    }

    // A password given before the address was proven may be someone else's. The mailbox owner decides: a
    // sign-up link sets the password that sign-up chose; any other first confirmation drops the password.
    /** @param {string} userId @param {string | null} password */
    async function confirmEmail(userId, password) {
        await pool.query(
            `update auth.users set
                 encrypted_password = case when $2::text is not null then $2
                                           when email_confirmed_at is null then null
                                           else encrypted_password end,
                 email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now()
             where id = $1`,
            [userId, password],
        );
    }

    /** @typedef {(req: Request, res: Response, query: URLSearchParams) => Promise<void>} Route */

    /** @type {Route} */
    async function signUp(req, res, query) {
        const body = await readJson(req);
        const email = normaliseEmail(body.email);
        if (!validEmail(email))
            throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
        checkPassword(body.password);
        const metadata = body.data && typeof body.data === 'object' && !Array.isArray(body.data) ? body.data : {};
        const redirectTo = allowedRedirect(query.get('redirect_to'));
        const flow = pkce(body);
        let user = await userBy('email', email);
        if (user?.email_confirmed_at) {
            // Same answer as for a new address, so sign-up does not tell who has an account.
            const now = new Date().toISOString();
            return sendJson(res, 200, {
                id: randomUUID(),
                aud: 'authenticated',
                role: 'authenticated',
                email,
                identities: [],
                user_metadata: {},
                app_metadata: {},
                created_at: now,
                updated_at: now,
            });
        }
        const password = hashPassword(body.password);
        if (!user) {
            const app = { provider: 'email', providers: ['email'] };
            user = (
                await pool.query(
                    'insert into auth.users (email, encrypted_password, raw_user_meta_data, raw_app_meta_data) values ($1, $2, $3, $4) returning *',
                    [email, password, metadata, app],
                )
            ).rows[0];
        }
        sendLink(user, 'signup', redirectTo, flow ? { ...flow, redirectTo } : null, password);
        sendJson(res, 200, userRecord(user));
    }

    /** @type {Route} */
    async function otp(req, res, query) {
        const body = await readJson(req);
        const email = normaliseEmail(body.email);
        if (!validEmail(email))
            throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
        const redirectTo = allowedRedirect(query.get('redirect_to') ?? body.redirect_to);
        const flow = pkce(body);
        let user = await userBy('email', email);
        if (!user) {
            if (body.create_user === false) throw authError(422, 'otp_disabled', 'Signups not allowed for otp');
            const metadata = body.data && typeof body.data === 'object' ? body.data : {};
            user = (
                await pool.query(
                    'insert into auth.users (email, raw_user_meta_data, raw_app_meta_data) values ($1, $2, $3) returning *',
                    [email, metadata, { provider: 'email', providers: ['email'] }],
                )
            ).rows[0];
        }
        sendLink(
            user,
            user.email_confirmed_at ? 'magiclink' : 'signup',
            redirectTo,
            flow ? { ...flow, redirectTo } : null,
        );
        sendJson(res, 200, {});
    }

    /** @type {Route} */
    async function recover(req, res, query) {
        const body = await readJson(req);
        const email = normaliseEmail(body.email);
        if (!validEmail(email))
            throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
        const user = await userBy('email', email);
        const redirectTo = allowedRedirect(query.get('redirect_to') ?? body.redirect_to);
        const flow = pkce(body);
        if (user) sendLink(user, 'recovery', redirectTo, flow ? { ...flow, redirectTo } : null);
        sendJson(res, 200, {});
    }

    /** @type {Route} */
    async function verify(req, res, query) {
        const key = query.get('token') ?? '';
        const entry = oneTimeTokens.get(key);
        const fallback = allowedRedirect(query.get('redirect_to'));
        if (!entry || entry.expires < Date.now() || entry.type !== query.get('type')) {
            const target = new URL(entry?.redirectTo ?? fallback);
            target.hash = new URLSearchParams({
                error: 'access_denied',
                error_code: 'otp_expired',
                error_description: 'Email link is invalid or has expired',
            }).toString();
            return redirect(res, target.toString());
        }
        oneTimeTokens.delete(key);
        await confirmEmail(entry.userId, entry.password);
        const method = entry.type === 'recovery' ? 'recovery' : entry.type === 'signup' ? 'email/signup' : 'otp';
        return finishRedirect(res, entry.userId, entry.flow, entry.redirectTo, method);
    }

    /** @type {Route} */
    async function grant(req, res, query) {
        const body = await readJson(req);
        const type = query.get('grant_type');
        if (type === 'password') {
            const user = await userBy('email', normaliseEmail(body.email));
            if (
                !user ||
                typeof body.password !== 'string' ||
                !passwordMatches(body.password, user.encrypted_password)
            ) {
                throw authError(400, 'invalid_credentials', 'Invalid login credentials');
            }
            if (!user.email_confirmed_at) throw authError(400, 'email_not_confirmed', 'Email not confirmed');
            return sendJson(res, 200, await issueSession(user.id, 'password'));
        }
        if (type === 'refresh_token') {
            const entry = refreshTokens.get(body.refresh_token ?? '');
            if (!entry)
                throw authError(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
            refreshTokens.delete(body.refresh_token);
            if (!(await userBy('id', entry.userId)))
                throw authError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
            return sendJson(res, 200, await issueSession(entry.userId, 'token_refresh', entry.sessionId));
        }
        if (type === 'pkce') {
            const flow = flows.get(body.auth_code ?? '');
            if (!flow || !flow.userId || !flow.amr || flow.expires < Date.now())
                throw authError(404, 'flow_state_not_found', 'invalid flow state, no valid flow state found');
            const verifier = String(body.code_verifier ?? '');
            const derived = flow.method === 'plain' ? verifier : sha256(verifier);
            if (!verifier || derived !== flow.challenge)
                throw authError(
                    400,
                    'bad_code_verifier',
                    'code challenge does not match previously saved code verifier',
                );
            flows.delete(body.auth_code);
            return sendJson(res, 200, { ...(await issueSession(flow.userId, flow.amr)), redirect_type: null });
        }
        throw authError(400, 'validation_failed', 'unsupported_grant_type');
    }

    /** @param {Request} req */
    function signedInUser(req) {
        if (req.claims?.role !== 'authenticated' || !req.claims.sub)
            throw authError(403, 'bad_jwt', 'invalid claim: missing sub claim');
        return req.claims.sub;
    }

    /** @type {Route} */
    async function user(req, res) {
        const id = signedInUser(req);
        if (req.method === 'GET') {
            const row = await userBy('id', id);
            if (!row) throw authError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
            return sendJson(res, 200, userRecord(row));
        }
        const body = await readJson(req);
        if (body.email !== undefined || body.phone !== undefined)
            throw authError(422, 'feature_not_available', 'Changing the e-mail address is not available');
        if (body.password !== undefined) checkPassword(body.password);
        const data = body.data && typeof body.data === 'object' && !Array.isArray(body.data) ? body.data : {};
        const { rows } = await pool.query(
            `update auth.users set raw_user_meta_data = raw_user_meta_data || $2::jsonb,
                 encrypted_password = coalesce($3, encrypted_password), updated_at = now()
             where id = $1 returning *`,
            [id, data, body.password !== undefined ? hashPassword(body.password) : null],
        );
        if (!rows[0]) throw authError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
        sendJson(res, 200, userRecord(rows[0]));
    }

    /** @type {Route} */
    async function logout(req, res, query) {
        const id = signedInUser(req);
        const scope = query.get('scope') ?? 'global';
        for (const [key, entry] of refreshTokens) {
            const same = entry.sessionId === req.claims?.session_id;
            if (
                entry.userId === id &&
                (scope === 'global' || (scope === 'local' && same) || (scope === 'others' && !same))
            )
                refreshTokens.delete(key);
        }
        res.writeHead(204);
        res.end();
    }

    // Google is played by a small page of this server: the person types the account it should sign in.
    /** @type {Route} */
    async function authorize(req, res, query) {
        if (query.get('provider') !== 'google')
            throw authError(400, 'validation_failed', 'Unsupported provider: provider is not enabled');
        const state = token();
        const flow = pkce(Object.fromEntries(query));
        flows.set(state, {
            ...(flow ?? {}),
            pkce: Boolean(flow),
            redirectTo: allowedRedirect(query.get('redirect_to')),
            expires: Date.now() + LINK_MS,
        });
        redirect(res, `${publicUrl}/auth/v1/google?state=${state}`);
    }

    /** @type {Route} */
    async function google(req, res, query) {
        if (req.method === 'GET') {
            const state = query.get('state') ?? '';
            res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'x-frame-options': 'DENY' });
            res.end(`<!doctype html><title>Sign in with Google</title><form method="post" action="${escapeHtml(`${publicUrl}/auth/v1/google`)}">
<input type="hidden" name="state" value="${escapeHtml(state)}"><label>E-mail <input name="email" type="email" required></label>
<label>Name <input name="name"></label><button>Continue</button></form>`);
            return;
        }
        const form = new URLSearchParams((await readBody(req, 64 * 1024)).toString('utf8'));
        const state = form.get('state') ?? '';
        const flow = flows.get(state);
        if (!flow || flow.userId || flow.expires < Date.now())
            throw authError(400, 'bad_oauth_state', 'OAuth state is invalid or has expired');
        flows.delete(state);
        const email = normaliseEmail(form.get('email'));
        if (!validEmail(email))
            throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
        const name = (form.get('name') ?? '').trim() || email.split('@')[0];
        const { rows } = await pool.query(
            `insert into auth.users (email, email_confirmed_at, raw_user_meta_data, raw_app_meta_data)
             values ($1, now(), $2, '{"provider": "google", "providers": ["google"]}')
             on conflict (email) do update set
                 encrypted_password = case when auth.users.email_confirmed_at is null then null
                                           else auth.users.encrypted_password end,
                 email_confirmed_at = coalesce(auth.users.email_confirmed_at, now()),
                 raw_user_meta_data = auth.users.raw_user_meta_data || excluded.raw_user_meta_data,
                 raw_app_meta_data = jsonb_set(auth.users.raw_app_meta_data, '{providers}',
                     (select coalesce(jsonb_agg(distinct p), '[]') from jsonb_array_elements(
                         coalesce(auth.users.raw_app_meta_data -> 'providers', '[]') || '["google"]') p)),
                 updated_at = now()
             returning id`,
            [email, { name, full_name: name }],
        );
        return finishRedirect(res, rows[0].id, flow.pkce ? flow : null, flow.redirectTo, 'oauth');
    }

    /** @type {Record<string, Route>} */
    const routes = {
        'POST /signup': signUp,
        'POST /otp': otp,
        'POST /recover': recover,
        'GET /verify': verify,
        'POST /token': grant,
        'GET /user': user,
        'PUT /user': user,
        'POST /logout': logout,
        'GET /authorize': authorize,
        'GET /google': google,
        'POST /google': google,
    };

    return async function handleAuth(req, res, path, query) {
        const route = routes[`${req.method} ${path}`];
        if (!route) throw authError(404, 'not_found', 'Not found');
        await route(req, res, query);
    };
}
