import { writable } from 'svelte/store';
import { hexColor } from '../../shell/color';

/** File colours, handed out in this order. */
export const layerColors = [
    '#e8590c',
    '#0d9488',
    '#7048e8',
    '#e64980',
    '#1c7ed6',
    '#f59f00',
    '#2b8a3e',
    '#c2255c',
    '#0b7285',
    '#845ef7',
    '#795548',
] as const;

/** The colour of every file that is drawn, by file id. */
export const gpxColors = writable<Map<string, string>>(new Map());

/** How many drawn files use each palette colour, so a new file takes the least used one. */
export class ColorPalette {
    private uses = new Map<string, number>(layerColors.map((color) => [color, 0]));

    /** The least used palette colour (the first among equals), now counted for the file. */
    claim(fileId: string): string {
        let best: string = layerColors[0];
        for (const color of layerColors) if (this.count(color) < this.count(best)) best = color;
        this.take(best);
        record(fileId, best);
        return best;
    }

    /** The file's own style colour (written without "#") in place of its current one; anything but a hex
     *  colour keeps the current one. */
    change(fileId: string, current: string, styleColor: string): string {
        const color = hexColor(styleColor);
        if (!color || color === current) return current;
        this.give(current);
        this.take(color);
        record(fileId, color);
        return color;
    }

    release(fileId: string, color: string): void {
        this.give(color);
        gpxColors.update((colors) => {
            colors.delete(fileId);
            return colors;
        });
    }

    private count(color: string): number {
        return this.uses.get(color) ?? 0;
    }

    private take(color: string): void {
        this.uses.set(color, this.count(color) + 1);
    }

    private give(color: string): void {
        if (this.uses.has(color) && layerColors.includes(color as (typeof layerColors)[number])) {
            this.uses.set(color, Math.max(0, this.count(color) - 1));
        } else {
            this.uses.delete(color);
        }
    }
}

function record(fileId: string, color: string): void {
    gpxColors.update((colors) => colors.set(fileId, color));
}

export const colorPalette = new ColorPalette();
