// The map's place search in the editor, at the window sizes the editor supports.
import { describe, expect, it } from 'vitest';
import { screenshots, useBrowser } from './bed';
import { openEditorWith } from './editor-page';

const bed = useBrowser();

describe('the place search box', () => {
    it.each([
        [1600, 1000],
        [900, 600],
    ])('opens wide enough to show what is typed at %d × %d', async (width, height) => {
        const page = await openEditorWith(bed.browser, [], { viewport: { width, height } });
        const box = page.locator('.maplibregl-ctrl-geocoder');
        await box.click();
        await page.locator('.maplibregl-ctrl-geocoder--input').pressSequentially('Saint-Martin-Vésubie', { delay: 10 });
        // The box is wide, holds its whole input, and the input holds the typed text.
        await expect
            .poll(() =>
                box.evaluate((control) => {
                    const input = control.querySelector('input')!;
                    const outer = control.getBoundingClientRect();
                    const inner = input.getBoundingClientRect();
                    return [
                        outer.width >= 200,
                        inner.left >= outer.left - 1 && inner.right <= outer.right + 1,
                        input.scrollWidth <= input.clientWidth,
                    ];
                }),
            )
            .toEqual([true, true, true]);
        await page.screenshot({ path: `${screenshots}map-search-${width}.png` });
        await page.context().close();
    });
});
