/** The screenshots guides show, as the pictures script writes them under static/help/images. */
export const docsPictures = {
    'getting-started/interface': { width: 1400, height: 860, widths: [700, 1400], formats: ['webp', 'png'] },
    'tools/routing': { width: 1500, height: 1002, widths: [750, 1500], formats: ['webp', 'png'] },
    'tools/split': { width: 1500, height: 1002, widths: [750, 1500], formats: ['webp', 'png'] },
} as const;

export type DocsPictureName = keyof typeof docsPictures;

/** The two layers of the map-layers demonstration. */
export const layersDemoPictures = { topo: '/help/images/layers/topo.webp', trails: '/help/images/layers/trails.webp' };
