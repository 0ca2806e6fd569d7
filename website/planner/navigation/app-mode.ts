// Whether the user is planning or navigating; the choice is remembered only when the user asked for it.
import { writable } from 'svelte/store';
import { localStore } from '../../shell/localStore';
import { readItem, writeItem } from './activity';

export type AppMode = 'choose' | 'plan' | 'navigate';

const modeKey = 'tramvale-app-mode';

function storedMode(): 'plan' | 'navigate' | null {
    const stored = readItem(localStore(), modeKey);
    return stored === 'plan' || stored === 'navigate' ? stored : null;
}

const mode = writable<AppMode>('choose');

export const appMode = {
    mode: { subscribe: mode.subscribe },
    init(): void {
        mode.set(storedMode() ?? 'choose');
    },
    set(next: AppMode, persist = false): void {
        mode.set(next);
        if (persist) writeItem(localStore(), modeKey, next);
    },
    /** A remembered choice follows the switch; without one nothing is stored. */
    switchTo(next: 'plan' | 'navigate'): void {
        mode.set(next);
        const stored = storedMode();
        if (stored !== null && stored !== next) writeItem(localStore(), modeKey, next);
    },
};
