import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';

// A help guide is linted without the type program, which holds only while it has nothing the promise rules read.
const eslint = new ESLint({ cwd: path.dirname(path.dirname(fileURLToPath(import.meta.url))) });
const guide = 'website/site/help/guides/en/example.svelte';
const metadata = "<script module>export const metadata = { title: 'Example' };</script>";
const imports = '<script lang="ts">import { DocsNote } from \'../../DocsNote.svelte\';</script>';

/** @param {string} code */
async function restricted(code) {
    const [result] = await eslint.lintText(code, { filePath: guide });
    return result.messages.filter((message) => message.ruleId === 'no-restricted-syntax').length;
}

describe('help guides', () => {
    it('hold imports, their metadata and markup', async () => {
        const markup = '<h2>Heading</h2><p>Text <DocsNote kind="tip" width={16}>note</DocsNote></p>';
        assert.equal(await restricted(metadata + imports + markup), 0);
    });

    const code = [
        ['a call', '<script lang="ts">import { onMount } from \'svelte\'; onMount(() => {});</script>'],
        ['a statement', '<script lang="ts">let open = false; open;</script>'],
        ['a variable', '<script lang="ts">let open = false;</script>'],
        ['a condition in the markup', '{#if 1 && 2}<p>text</p>{/if}'],
        ['a handler', '<button onclick={() => {}}>text</button>'],
        ['a function as metadata', '<script module>export const metadata = { title: String };</script>'],
        ['a spread', '<script module>export const metadata = { ...{ title: "Example" } };</script>'],
        ['a type annotation', '<script module lang="ts">export const metadata: object = { title: "x" };</script>'],
    ];
    for (const [what, snippet] of code) {
        it(`refuse ${what}`, async () => {
            assert.ok((await restricted(snippet)) > 0);
        });
    }
});
