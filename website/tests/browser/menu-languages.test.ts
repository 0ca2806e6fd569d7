import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { useBrowser } from './bed';
import { openPage } from './browser';

// The menus read as each language's desktop programs write their own: the verb form of File, Edit, View and
// Settings and of the entries under them.
const siteUrl = inject('siteUrl');
const bed = useBrowser();

async function openEditorIn(code: string): Promise<Page> {
    const { page } = await openPage(bed.browser, {
        baseURL: siteUrl,
        locale: code,
        viewport: { width: 1280, height: 800 },
        storage: { 'tramvale-language': code },
    });
    await page.goto(code === 'en' ? '/app' : `/${code}/app`);
    await page.locator('[data-page="editor"] header').waitFor();
    return page;
}

const triggers = (page: Page) =>
    page
        .locator('[role="menubar"] [role="menuitem"]')
        .evaluateAll((items) => items.map((item) => item.getAttribute('aria-label')));

describe('the menu bar', () => {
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
    ])('in %s reads %j', async (code, labels) => {
        const page = await openEditorIn(code);
        await expect.poll(() => triggers(page)).toEqual(labels);
        await page.context().close();
    });

    it('in Spanish names its entries in the infinitive', async () => {
        const page = await openEditorIn('es');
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
