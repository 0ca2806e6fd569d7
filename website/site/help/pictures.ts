// The screenshots guides show, as the pictures script writes them into ./images; the build gives each its
// own address.
import { docsPictureSizes, type DocsPictureName } from './picture-sizes';

const files = import.meta.glob<string>('./images/**/*.{avif,webp,png}', {
    eager: true,
    query: '?url',
    import: 'default',
});

/** Formats in the order a browser should prefer them; png is the fallback every browser shows. */
export const pictureFormats = ['avif', 'webp', 'png'] as const;
export type PictureFormat = (typeof pictureFormats)[number];

/** The "url width" list of one picture in one format, over the widths that exist. */
export function pictureSrcset(name: DocsPictureName, format: PictureFormat): string {
    return docsPictureSizes[name].widths
        .map((width) => [files[`./images/${name}-${width}w.${format}`], width] as const)
        .filter(([url]) => url !== undefined)
        .map(([url, width]) => `${url} ${width}w`)
        .join(', ');
}

/** The full-size png of a picture, or undefined while it has not been made. */
export function pictureFallback(name: DocsPictureName): string | undefined {
    return files[`./images/${name}-${docsPictureSizes[name].width}w.png`];
}

/** The two layers of the map-layers demonstration. */
export const layersDemoPictures = {
    topo: files['./images/layers/topo.webp'],
    trails: files['./images/layers/trails.webp'],
};
