import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContextOptions, type Page } from 'playwright-core';
import { expect } from 'vitest';

/** Debian's Chromium (or $CHROMIUM_PATH), started by a script that joins the lists of disabled features. */
const executablePath = fileURLToPath(new URL('./chromium.sh', import.meta.url));

/** How long a page action or wait may take: long enough for a 2-core machine busy with other work. */
const actionTimeout = 90_000;

/** Debian's Chromium, headless, with every request kept on this machine (host names resolved by the rules);
 *  every context it opens waits for the page as long as `actionTimeout`. */
export async function launchBrowser(hostResolverRules = 'MAP * 127.0.0.1'): Promise<Browser> {
    const browser = await chromium.launch({
        executablePath,
        headless: true,
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            // Each context would load the address bar's popup, a page of the browser's own that no test sees,
            // in a renderer of its own: about a quarter of an editor page's processor time.
            '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup',
            `--host-resolver-rules=${hostResolverRules}`,
        ],
    });
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async (options) => {
        const context = await newContext(options);
        context.setDefaultTimeout(actionTimeout);
        return context;
    };
    return browser;
}

/** A fresh profile (empty storage) with the given browser languages; console errors are collected. */
export async function openPage(
    browser: Browser,
    options: BrowserContextOptions & { storage?: Record<string, string>; baseURL: string },
): Promise<{ page: Page; errors: string[] }> {
    const { storage, ...contextOptions } = options;
    const context = await browser.newContext(contextOptions);
    if (storage) {
        // Seeded once per tab, so what the page itself stores later is kept across reloads.
        await context.addInitScript((entries) => {
            if (sessionStorage.getItem('test-seeded')) return;
            sessionStorage.setItem('test-seeded', '1');
            for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
        }, storage);
    }
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    return { page, errors };
}

/** Waits until the page's scripts have loaded: its prerendered markup, title included, is there before it
 *  hydrates, and a click on a link before that is a whole page load instead of a move inside the document. */
export async function untilHydrated(page: Page): Promise<void> {
    await page.waitForLoadState('networkidle');
}

/** Picks a language in the site footer until the page opens `path`: a freshly loaded page hears no choice
 *  before it hydrates, and its prerendered footer is there well before that. */
export async function chooseSiteLanguage(page: Page, code: string, path: string): Promise<void> {
    await expect
        .poll(async () => {
            await page.locator('footer select').selectOption(code);
            return new URL(page.url()).pathname;
        })
        .toBe(path);
}

/** Saves a screenshot of the whole page. Chromium sometimes answers "Unable to capture screenshot" while it
 *  resizes its surface for a page taller than the window on a busy machine; one more try then succeeds. */
export async function saveFullPage(page: Page, path: string): Promise<void> {
    try {
        await page.screenshot({ path, fullPage: true });
    } catch (error) {
        if (!(error instanceof Error) || !error.message.includes('Unable to capture screenshot')) throw error;
        await page.screenshot({ path, fullPage: true });
    }
}
