// The function service (/functions/v1/NAME): each function is a handler the run is given, so tests and
// development script its answers. A handler gets {body, claims} and answers {status, body}.
import { HttpError, readJson, sendJson } from './http.js';

export const FUNCTION_NAMES = ['weather-warnings', 'ai-route', 'strava'];

// What a development run answers until a handler is set: no warnings, no assistant, no Strava account.
/**
 * A scripted function: gets the request's JSON body and the caller's claims, answers a status and a body.
 * @typedef {(request: { body: any, claims: import('./jwt.js').Claims | null | undefined }) => FunctionAnswer | Promise<FunctionAnswer>} FunctionHandler
 */
/** @typedef {{ status?: number, body?: unknown }} FunctionAnswer */

/** @type {Record<string, FunctionHandler>} */
export const developmentFunctions = {
    'weather-warnings': () => ({ status: 200, body: { warnings: [] } }),
    'ai-route': () => ({ status: 404, body: { code: 'NOT_FOUND', message: 'Requested function was not found' } }),
    strava: () => ({ status: 200, body: { connected: false } }),
};

/** @param {Map<string, FunctionHandler>} handlers @returns {import('./http.js').Service} */
export function createFunctions(handlers) {
    return async function handleFunction(req, res, path) {
        const name = decodeURIComponent(path.slice(1));
        const handler = handlers.get(name);
        if (!handler) throw new HttpError(404, { code: 'NOT_FOUND', message: 'Requested function was not found' });
        if (req.method !== 'POST')
            throw new HttpError(405, { code: 'METHOD_NOT_ALLOWED', message: 'Method not allowed' });
        const body = await readJson(req);
        const answer = await handler({ body, claims: req.claims });
        sendJson(res, answer.status ?? 200, answer.body ?? null);
    };
}
