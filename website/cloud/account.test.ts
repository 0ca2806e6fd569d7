import { describe, expect, it } from 'vitest';
import { avatarUrl, displayName, gateShown, initials } from './account';
import { cloudMessage, cloudMessages } from './messages';
import { featureMessage } from '../shell/featureMessages';

describe('account display values', () => {
    it.each([
        [{ email: 'ana@example.org', user_metadata: { full_name: 'Ana Puig', name: 'Google Ana' } }, 'Ana Puig'],
        [{ email: 'ana@example.org', user_metadata: { name: 'Google Ana' } }, 'Google Ana'],
        [{ email: 'ana@example.org', user_metadata: { full_name: '' } }, 'ana@example.org'],
        [{ email: 'ana@example.org', user_metadata: { full_name: 42 } }, 'ana@example.org'],
        [{ user_metadata: null }, ''],
        [null, ''],
    ])('display name of %j is %j', (user, name) => {
        expect(displayName(user)).toBe(name);
    });

    it.each([
        ['jordi.vila@example.org', 'JV'],
        ['Núria', 'N'],
        ['  ana   maria  puig ', 'AM'],
        ['@.', ''],
        ['', ''],
        ['élodie.martin', 'ÉM'],
    ])('initials of %j are %j', (name, expected) => {
        expect(initials(name)).toBe(expected);
    });

    it.each([
        ['https://lh3.example.com/a.png', 'https://lh3.example.com/a.png'],
        ['http://example.org/a.png', 'http://example.org/a.png'],
        ['javascript:alert(1)', undefined],
        ['data:image/png;base64,AAAA', undefined],
        ['file:///etc/passwd', undefined],
        ['/relative.png', undefined],
        ['', undefined],
    ])('picture %j is shown as %j', (address, shown) => {
        expect(avatarUrl({ user_metadata: { avatar_url: address } })).toBe(shown);
    });
});

describe('the sign-in gate', () => {
    it.each([
        // configured, session, online, stored session → shown
        [false, false, true, false, false],
        [true, false, true, false, true],
        [true, true, true, true, false],
        [true, false, true, true, true],
        [true, false, false, true, false],
        [true, false, false, false, true],
    ])('configured %s, session %s, online %s, stored %s: shown %s', (configured, session, online, stored, shown) => {
        expect(gateShown(configured, session, online, stored)).toBe(shown);
    });
});

describe('texts', () => {
    it('has every English key in Catalan and Spanish, and other languages fall back to English', () => {
        const keys = Object.keys(cloudMessages.en);
        expect(Object.keys(cloudMessages.ca!).sort()).toEqual([...keys].sort());
        expect(Object.keys(cloudMessages.es!).sort()).toEqual([...keys].sort());
        expect(featureMessage(cloudMessages, 'gate.email', undefined, 'ca')).toBe('Inicia la sessió amb el correu');
        expect(featureMessage(cloudMessages, 'gate.email', undefined, 'fr')).toBe('Sign in with email');
        // @ts-expect-error: a key the table lacks
        expect(cloudMessage('no.such_key')).toBe('no.such_key');
    });
});
