// The menu bar's way to the projects: only for a signed-in session, so never in a build without a backend.
import { beforeAll, describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import { writable } from 'svelte/store';
import en from '../../locales/en.json';
import { i18n } from '../../shell/i18n';
import { provideSession, type LanguageSession } from '../../shell/ports/session';
import MenuBar from './MenuBar.svelte';

const signedIn = writable<LanguageSession | null>(null);

beforeAll(() => {
    i18n.init('en', en);
    provideSession(signedIn, async () => {});
});

describe('the projects button', () => {
    it('shows only while somebody is signed in', () => {
        const body = () => render(MenuBar).body;
        expect(body()).not.toContain('My projects');
        signedIn.set({ user: { id: 'u1' } });
        expect(body()).toContain('aria-label="My projects"');
        signedIn.set(null);
        expect(body()).not.toContain('My projects');
    });
});
