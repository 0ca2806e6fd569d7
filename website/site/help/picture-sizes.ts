/** The screenshots guides show, with the size the pictures script takes them at and the widths it writes. */
export const docsPictureSizes = {
    'getting-started/interface': { width: 1400, height: 860, widths: [700, 1400] },
    'tools/routing': { width: 1500, height: 1002, widths: [750, 1500] },
    'tools/split': { width: 1500, height: 1002, widths: [750, 1500] },
} as const;

export type DocsPictureName = keyof typeof docsPictureSizes;
