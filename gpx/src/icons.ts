/** What loading an icon needs of the map. */
export interface IconMap<Image = unknown> {
    hasImage(id: string): boolean;
    addImage(id: string, image: Image): void;
}

/** Makes an image of size × size from an address and resolves when it has loaded. */
export type ImageLoader<Image = unknown> = (src: string, size: number) => Promise<Image>;

/** An SVG text as a data address an image can load. */
export function svgDataAddress(svg: string): string {
    return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
}

/** Loads an image address into an HTML image element of the given size. */
export const loadImageElement: ImageLoader<HTMLImageElement> = (src, size) =>
    new Promise((resolve, reject) => {
        const image = new Image(size, size);
        image.onload = () => resolve(image);
        image.onerror = () => reject(new Error('icon image did not load'));
        image.src = src;
    });

/** Adds an SVG icon to the map under an id, once: a second call, or one racing the first, adds nothing. */
export async function loadSVGIcon<Image>(
    map: IconMap<Image>,
    id: string,
    svg: string,
    size = 100,
    loadImage: ImageLoader<Image> = loadImageElement as unknown as ImageLoader<Image>,
): Promise<void> {
    if (map.hasImage(id)) return;
    const image = await loadImage(svgDataAddress(svg), size);
    if (!map.hasImage(id)) map.addImage(id, image);
}
