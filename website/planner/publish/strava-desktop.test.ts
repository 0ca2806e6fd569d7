import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge, HostEvent } from '../../desktop/host';
import { provideToast } from '../../shell/ports/toast';
import { startStravaConnect } from './strava';

/** Session storage as the page has it. */
class MemoryStorage {
    items = new Map<string, string>();
    getItem = (key: string) => this.items.get(key) ?? null;
    setItem = (key: string, value: string) => void this.items.set(key, value);
    removeItem = (key: string) => void this.items.delete(key);
}

afterEach(() => vi.unstubAllGlobals());

describe('the training service in the desktop window', () => {
    it('opens the authorisation in the system browser and takes the answer from the deep link only', async () => {
        const invoked: [string, unknown][] = [];
        let deepLink: ((event: HostEvent<unknown>) => void) | undefined;
        const host: HostBridge = {
            invoke: (async (command: string, args?: unknown) =>
                void invoked.push([command, args])) as HostBridge['invoke'],
            listen: (async (event: string, handler: (event: HostEvent<unknown>) => void) => {
                if (event === 'deep-link://new-url') deepLink = handler;
                return async () => {};
            }) as HostBridge['listen'],
        };
        const assign = vi.fn();
        vi.stubGlobal('window', { __TRAMVALE__: host });
        vi.stubGlobal('location', { origin: 'tramvale://localhost', pathname: '/app', assign });
        vi.stubGlobal('sessionStorage', new MemoryStorage());
        const errors: string[] = [];
        const ignore = () => {};
        provideToast({ error: (text) => void errors.push(text), success: ignore, info: ignore, warning: ignore });

        startStravaConnect();
        expect(assign).not.toHaveBeenCalled();
        expect(invoked).toHaveLength(1);
        const [command, args] = invoked[0];
        expect(command).toBe('plugin:opener|open_url');
        const page = new URL((args as { url: string }).url);
        expect(page.origin + page.pathname).toBe('https://www.strava.com/oauth/authorize');
        expect(page.searchParams.get('redirect_uri')).toBe('app.tramvale://strava');
        const state = page.searchParams.get('state')!;

        // A link of another flow is not ours; a forged state is refused; the right one goes on to the exchange,
        // which needs the backend this build does not have.
        deepLink!({ event: 'deep-link://new-url', id: 1, payload: ['app.tramvale://auth?code=x'] });
        deepLink!({
            event: 'deep-link://new-url',
            id: 2,
            payload: [`app.tramvale://strava?state=tramvale-strava-forged&code=c&scope=read,activity:write`],
        });
        await expect.poll(() => errors).toEqual(['Strava access was not granted']);
        startStravaConnect();
        const again = new URL((invoked[1][1] as { url: string }).url).searchParams.get('state')!;
        expect(again).not.toBe(state);
        deepLink!({
            event: 'deep-link://new-url',
            id: 3,
            payload: [`app.tramvale://strava?state=${again}&code=c&scope=read,activity:write`],
        });
        await expect.poll(() => errors).toHaveLength(2);
        expect(errors[1]).toBe('Supabase is not configured');
    });
});
