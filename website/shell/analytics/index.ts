// The document's usage counter. It is on only when the backend is configured and the browser asks
// neither Do Not Track nor Global Privacy Control; otherwise `track` does nothing and nothing is watched.
import { get } from 'svelte/store';
import {
    analyticsPlatform,
    isBrowser,
    PUBLIC_SUPABASE_ANON_KEY,
    PUBLIC_SUPABASE_URL,
    supportLink,
} from '../../settings/build';
import { session } from '../ports/session';
import { currentToolName } from '../ports/tool';
import { onAuthStateChange } from '../ports/auth';
import { createRecorder } from './recorder';
import { backendSender } from './send';
import { watchPage } from './page-events';
import { provideAnalytics } from '../ports/analytics';

export type { EventName } from './events';

interface PrivacySignals {
    doNotTrack?: string | null;
    globalPrivacyControl?: boolean;
}

/** Counting needs the backend's address and key, and the user's consent as the browser states it. */
export function analyticsAllowed(url: string, key: string, browser: PrivacySignals): boolean {
    return url !== '' && key !== '' && browser.doNotTrack !== '1' && browser.globalPrivacyControl !== true;
}

const enabled =
    isBrowser && analyticsAllowed(PUBLIC_SUPABASE_URL, PUBLIC_SUPABASE_ANON_KEY, navigator as PrivacySignals);

const recorder = enabled
    ? createRecorder({
          platform: analyticsPlatform,
          send: backendSender(PUBLIC_SUPABASE_URL, PUBLIC_SUPABASE_ANON_KEY),
          signedIn: () => get(session)?.user != null,
      })
    : undefined;

if (recorder) watchPage(recorder, { supportLink, currentTool: currentToolName, onAuthStateChange });

/** Records one usage event: an area and an action joined by a dot ("file.load"), or "page_view". */
export function track(name: string, props: Record<string, unknown> = {}): void {
    recorder?.track(name, props);
}

// The document store records its events through its own seam.
provideAnalytics(track);
