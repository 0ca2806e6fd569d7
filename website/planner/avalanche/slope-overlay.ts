// The slope-angle overlay among the world overlays of the persisted overlay choice.
import type { LayerTree } from '../../catalogue/layer-tree';

/** A copy of the overlay tree with the slope-angle overlay on or off (the stored tree is never changed). */
export function withSlopeOverlay(tree: LayerTree | undefined, on: boolean): LayerTree {
    const copy: LayerTree = structuredClone(tree ?? {});
    const overlays = (copy.overlays ??= {}) as LayerTree;
    const world = (overlays.world ??= {}) as LayerTree;
    world.slopeAngle = on;
    return copy;
}
