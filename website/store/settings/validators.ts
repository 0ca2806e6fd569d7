import type { LayerTree } from '../ports/layer-catalogue';

/** Turns a stored value into the value the program may use; the stored value itself is left alone. */
export type Validator<T> = (stored: unknown) => T;

export function oneOf<T>(values: readonly T[], fallback: T): Validator<T> {
    return (stored) => (values.includes(stored as T) ? (stored as T) : fallback);
}

export function subsetOf<T>(values: readonly T[]): Validator<T[]> {
    return (stored) => (Array.isArray(stored) ? stored.filter((value) => values.includes(value)) : []);
}

function isUserLayerId(id: string): boolean {
    return id.startsWith('custom-') || id.startsWith('extension-');
}

export function basemapIdOr(table: Record<string, unknown>, fallback: string): Validator<string> {
    return (stored) =>
        typeof stored === 'string' && (Object.hasOwn(table, stored) || isUserLayerId(stored)) ? stored : fallback;
}

function isTree(value: unknown): value is LayerTree {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * A stored layer tree in the shape of the reference: entries the catalogue gained appear with the
 * reference's value, removed ones vanish, the user's values and own custom and extension layers stay.
 */
export function mergeLayerTree(stored: unknown, reference?: LayerTree): LayerTree {
    const storedTree: LayerTree = isTree(stored) ? stored : {};
    const result: LayerTree = {};
    for (const [key, referenceValue] of Object.entries(reference ?? {})) {
        if (!Object.hasOwn(storedTree, key)) {
            result[key] = referenceValue;
        } else if (typeof referenceValue === 'boolean') {
            const value = storedTree[key];
            result[key] = typeof value === 'boolean' ? value : referenceValue;
        } else {
            result[key] = mergeLayerTree(storedTree[key], referenceValue);
        }
    }
    for (const [key, value] of Object.entries(storedTree)) {
        if (Object.hasOwn(result, key)) continue;
        if (typeof value === 'boolean') {
            if (isUserLayerId(key)) result[key] = value;
        } else if (isTree(value)) {
            result[key] = mergeLayerTree(value);
        }
    }
    return result;
}

export function layerTreeValidator(reference: LayerTree): Validator<LayerTree> {
    return (stored) => mergeLayerTree(stored, reference);
}
