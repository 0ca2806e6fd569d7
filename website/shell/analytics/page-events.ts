// What the usage counter watches on its own once it runs: the page going away, clicks on the donation
// link, tools being opened and fresh sign-ins.
import type { Readable } from 'svelte/store';
import type { Recorder } from './recorder';

export interface AuthUser {
    id: string;
    last_sign_in_at?: string | null;
    app_metadata?: { provider?: string } | null;
}
export type AuthListener = (event: string, session: { user: AuthUser } | null) => void;

export interface PageEventSources {
    /** Address of the outside donation page; empty when this build has none. */
    supportLink: string;
    /** Name of the open tool in lower case, or none. */
    currentTool: Readable<string | null>;
    onAuthStateChange: (listener: AuthListener) => void;
}

/** A sign-in counts as fresh within 5 minutes of the account's last sign-in time. */
export const freshSignIn = 300_000;

function supportHost(link: string): string {
    try {
        return link ? new URL(link).host : '';
    } catch {
        return '';
    }
}

export function watchPage(recorder: Recorder, sources: PageEventSources): void {
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') void recorder.flush(true);
    });
    window.addEventListener('pagehide', () => void recorder.flush(true));

    const host = supportHost(sources.supportLink);
    if (host) {
        document.addEventListener(
            'click',
            (event) => {
                const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
                if (!link || !(link.getAttribute('href') ?? '').includes(host)) return;
                const area = link.closest('header, nav, footer, [role="note"]');
                recorder.track('support.click', { kind: area ? area.tagName.toLowerCase() : 'page' });
            },
            true,
        );
    }

    let first = true;
    sources.currentTool.subscribe((tool) => {
        if (!first && tool) recorder.track('tool.open', { tool });
        first = false;
    });

    sources.onAuthStateChange((event, session) => {
        const user = session?.user;
        if (event !== 'SIGNED_IN' || !user?.last_sign_in_at) return;
        const signedInAt = Date.parse(user.last_sign_in_at);
        if (!(Date.now() - signedInAt < freshSignIn)) return;
        const mark = `tramvale-signin-${user.id}-${user.last_sign_in_at}`;
        try {
            if (sessionStorage.getItem(mark)) return;
            sessionStorage.setItem(mark, '1');
        } catch {
            // Without session storage the sign-in is counted each time it is reported.
        }
        setTimeout(() => recorder.track('auth.sign_in', { provider: user.app_metadata?.provider ?? 'email' }));
    });
}
