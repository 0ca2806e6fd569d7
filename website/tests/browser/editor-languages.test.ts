import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage } from './browser';

// The editor page in each interface language: its menus read as that language's desktop programs write
// their own (the verb form of File, Edit, View and Settings and of the entries under them), and no text
// shows its dotted key, which is what a text missing from a catalogue shows.

type Catalogue = { [key: string]: string | Catalogue };
const read = (code: string): Catalogue =>
    JSON.parse(readFileSync(fileURLToPath(new URL(`../../locales/${code}.json`, import.meta.url)), 'utf8'));

function keys(catalogue: Catalogue, prefix = ''): string[] {
    return Object.entries(catalogue).flatMap(([key, value]) =>
        typeof value === 'string' ? [prefix + key] : keys(value, prefix + key + '.'),
    );
}

const dottedKeys = keys(read('en')).filter((key) => key.includes('.'));
const siteUrl = inject('siteUrl');
const bed = useBrowser();

async function openEditorIn(code: string) {
    const opened = await openPage(bed.browser, {
        baseURL: siteUrl,
        locale: code,
        viewport: { width: 1280, height: 800 },
        storage: { 'tramvale-language': code },
    });
    await opened.page.goto(code === 'en' ? '/app' : `/${code}/app`);
    await opened.page.locator('[data-page="editor"] header').waitFor();
    return opened;
}

describe('the editor page', () => {
    it.each([
        ['en', ['File', 'Edit', 'View', 'Settings']],
        ['ca', ['Fitxer', 'Edita', 'Visualitza', 'Configuració']],
        ['cs', ['Soubor', 'Upravit', 'Zobrazení', 'Nastavení']],
        ['de', ['Datei', 'Bearbeiten', 'Ansicht', 'Einstellungen']],
        ['es', ['Archivo', 'Editar', 'Ver', 'Ajustes']],
        ['eu', ['Fitxategia', 'Editatu', 'Ikuspegia', 'Ezarpenak']],
        ['fr', ['Fichier', 'Édition', 'Affichage', 'Paramètres']],
        ['it', ['File', 'Modifica', 'Visualizza', 'Impostazioni']],
        ['nl', ['Bestand', 'Bewerken', 'Weergave', 'Instellingen']],
        ['pt-BR', ['Arquivo', 'Editar', 'Exibir', 'Configurações']],
        ['tr', ['Dosya', 'Düzen', 'Görünüm', 'Ayarlar']],
        ['uk', ['Файл', 'Редагування', 'Вигляд', 'Налаштування']],
        ['zh', ['文件', '编辑', '视图', '设置']],
    ])('in %s reads %j in the menu bar and shows no raw message key', async (code, labels) => {
        const { page, errors } = await openEditorIn(code);
        await expect
            .poll(() =>
                page
                    .locator('[role="menubar"] [role="menuitem"]')
                    .evaluateAll((items) => items.map((item) => item.getAttribute('aria-label'))),
            )
            .toEqual(labels);
        const title = (read(code).metadata as Catalogue).app_title as string;
        await expect.poll(() => page.locator('body').innerText()).toContain(title);
        const text = await page.locator('body').innerText();
        expect(dottedKeys.filter((key) => text.includes(key))).toEqual([]);
        expect(errors).toEqual([]);
        await page.context().close();
    });

    it('in Spanish names its menu entries in the infinitive', async () => {
        const { page } = await openEditorIn('es');
        const entries = async (menu: string) => {
            await page.keyboard.press('Escape');
            await page.getByRole('menuitem', { name: menu, exact: true }).click();
            return page.locator('[role="menu"] [role="menuitem"]').allInnerTexts();
        };
        const file = (await entries('Archivo')).join('\n');
        for (const entry of ['Abrir...', 'Duplicar', 'Eliminar', 'Eliminar todo', 'Exportar...', 'Exportar todo...'])
            expect(file).toContain(entry);
        const edit = (await entries('Editar')).join('\n');
        for (const entry of ['Deshacer', 'Rehacer', 'Mostrar', 'Seleccionar todo', 'Centrar', 'Eliminar'])
            expect(edit).toContain(entry);
        const view = (await entries('Ver')).join('\n');
        for (const entry of ['Volver al mapa base anterior', 'Mostrar u ocultar las capas superpuestas'])
            expect(view).toContain(entry);
        await page.context().close();
    });
});
