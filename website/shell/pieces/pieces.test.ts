import { beforeAll, describe, expect, it } from 'vitest';
import { createRawSnippet } from 'svelte';
import { render } from 'svelte/server';
import en from '../../locales/en.json';
import { i18n } from '../i18n';
import { mergeClassNames } from '../classNames';
import { shortcutParts } from './platform';
import HelpNote from './HelpNote.svelte';
import ShortcutHint from './ShortcutHint.svelte';
import TooltipButton from './TooltipButton.svelte';

const html = (body: string) => body.replace(/<!--.*?-->/g, '');
const words = { ctrl: 'Ctrl', click: 'Click' };
const macChrome =
    'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36';
const macSafari =
    'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
const windowsChrome =
    'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36';
const label = (text: string) => createRawSnippet(() => ({ render: () => `<span>${text}</span>` }));

beforeAll(() => i18n.init('en', en));

describe('shortcutParts', () => {
    it.each([
        ['Chrome on a Mac', macChrome, { key: 'Z', ctrl: true }, '⌘ Z'],
        ['Safari on a Mac', macSafari, { key: 'Z', ctrl: true }, 'Ctrl Z'],
        ['Chrome on Windows', windowsChrome, { key: 'Z', ctrl: true }, 'Ctrl Z'],
        ['every part', windowsChrome, { key: 'A', shift: true, ctrl: true, click: true }, '⇧ Ctrl A Click'],
        ['a click alone', windowsChrome, { key: '', click: true }, 'Click'],
    ])('%s', (_case, userAgent, shortcut, expected) => {
        expect(shortcutParts(shortcut, userAgent, words).join(' ')).toBe(expected);
    });

    it('renders as a key box at the end of its row', () => {
        const body = html(render(ShortcutHint, { props: { key: 'Z', ctrl: true, shift: true } }).body);
        expect(body).toContain('data-slot="kbd"');
        expect(body).toContain('ml-auto');
        expect(body).toContain('⇧ Ctrl Z');
    });
});

describe('mergeClassNames', () => {
    it('keeps conditional classes that are on and the last of two that set the same property', () => {
        // eslint-disable-next-line no-constant-binary-expression -- the condition a caller writes
        expect(mergeClassNames('px-2 text-sm', false && 'hidden', { 'font-bold': true, italic: false }, 'px-4')).toBe(
            'text-sm font-bold px-4',
        );
    });
});

describe('HelpNote', () => {
    it('links to the guide in a new tab without handing over the page', () => {
        const body = html(
            render(HelpNote, { props: { link: 'https://example.test/help/x', children: label('Pick a file') } }).body,
        );
        expect(body).toContain('Pick a file');
        expect(body).toMatch(/<a [^>]*target="_blank"[^>]*rel="noopener noreferrer"[^>]*>\s*More\.\.\.\s*<\/a>/);
    });

    it('has no link when none is given', () => {
        expect(html(render(HelpNote, { props: { children: label('Pick a file') } }).body)).not.toContain('<a');
    });
});

describe('TooltipButton', () => {
    it('a disabled button stays a tooltip anchor: marked disabled, not switched off', () => {
        const body = html(
            render(TooltipButton, { props: { label: 'Undo', disabled: true, children: label('U') } }).body,
        );
        expect(body).toContain('aria-disabled="true"');
        expect(body).not.toMatch(/\sdisabled(=|\s|>)/);
        expect(body).toContain('bg-inherit');
    });
});
