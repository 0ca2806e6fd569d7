// Pictures of layers for the map-choice cards, shipped as static/layer-thumbs/<id>.jpg. A card asks only for
// a picture listed here, so a layer without one shows its icon without a failing request. None is shipped
// yet: each would be a picture of the provider's own map, made from its tiles under its terms.
export const layerThumbnails: ReadonlySet<string> = new Set<string>([]);

export const layerThumbnail = (id: string): string | undefined =>
    layerThumbnails.has(id) ? `/layer-thumbs/${id}.jpg` : undefined;
