import { writable, type Readable } from 'svelte/store';
import { track } from '../analytics';

/** The browser's install prompt as it hands it over (not in every browser's typings). */
export interface InstallPromptEvent extends Event {
    prompt(): Promise<unknown>;
    userChoice: Promise<{ outcome: string }>;
}

export interface InstallState {
    /** The kept install prompt, shown on the user's request. */
    prompt: InstallPromptEvent | null;
    /** Running as an installed application. */
    installed: boolean;
    /** iOS offers no prompt; its users are shown how to add the app by hand. */
    ios: boolean;
}

const state = writable<InstallState>({ prompt: null, installed: false, ios: false });
export const installState: Readable<InstallState> = state;

/** iPhone, iPad or iPod, including an iPad that presents itself as a Mac. */
export function isIOS(userAgent: string, platform: string, maxTouchPoints: number): boolean {
    return /iphone|ipad|ipod/i.test(userAgent) || (platform === 'MacIntel' && maxTouchPoints > 1);
}

function watchInstall(): void {
    const standalone =
        window.matchMedia?.('(display-mode: standalone)').matches === true ||
        (navigator as Navigator & { standalone?: boolean }).standalone === true;
    state.set({
        prompt: null,
        installed: standalone,
        ios: isIOS(navigator.userAgent, navigator.platform, navigator.maxTouchPoints ?? 0),
    });
    window.addEventListener('beforeinstallprompt', (event) => {
        event.preventDefault();
        state.update((s) => ({ ...s, prompt: event as InstallPromptEvent }));
    });
    window.addEventListener('appinstalled', () => state.update((s) => ({ ...s, prompt: null, installed: true })));
}

if (typeof window !== 'undefined') watchInstall();

let current: InstallState | undefined;
state.subscribe((s) => (current = s));

/** Shows the kept install prompt and counts the user's answer; the prompt can be used only once. */
export async function promptInstall(): Promise<void> {
    const prompt = current?.prompt;
    if (!prompt) return;
    await prompt.prompt();
    const choice = await prompt.userChoice;
    track('pwa.install', { kind: choice.outcome });
    state.update((s) => ({ ...s, prompt: null }));
}
