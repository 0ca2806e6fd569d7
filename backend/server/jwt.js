// HS256 tokens signed with the secret of this run.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';

/**
 * What a token says: the role always, the user and session for a signed-in user.
 * @typedef {{ role: string, sub?: string, session_id?: string, exp?: number, [claim: string]: unknown }} Claims
 */

const base64url = (/** @type {string} */ data) => Buffer.from(data).toString('base64url');

export function newSecret() {
    return randomBytes(48).toString('base64url');
}

/** @param {Record<string, unknown>} claims @param {string} secret */
export function signJwt(claims, secret) {
    const head = base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
    const body = base64url(JSON.stringify(claims));
    const mac = createHmac('sha256', secret).update(`${head}.${body}`).digest('base64url');
    return `${head}.${body}.${mac}`;
}

/**
 * The claims of a token signed with the secret and not expired, else null.
 * @param {unknown} token @param {string} secret @returns {Claims | null}
 */
export function verifyJwt(token, secret, now = Date.now()) {
    if (typeof token !== 'string') return null;
    const parts = token.split('.');
    if (parts.length !== 3) return null;
    const [head, body, mac] = parts;
    const expected = createHmac('sha256', secret).update(`${head}.${body}`).digest();
    const given = Buffer.from(mac, 'base64url');
    if (given.length !== expected.length || !timingSafeEqual(given, expected)) return null;
    try {
        if (JSON.parse(Buffer.from(head, 'base64url').toString()).alg !== 'HS256') return null;
        const claims = JSON.parse(Buffer.from(body, 'base64url').toString());
        if (typeof claims.exp === 'number' && claims.exp * 1000 <= now) return null;
        return claims;
    } catch {
        return null;
    }
}
