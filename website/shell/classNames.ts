import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

export type { ClassValue };

/**
 * Joins class names, keeping conditional entries only when they are on; among utility classes that set
 * the same style property the last one wins, so a caller's class overrides a component's default.
 */
export function mergeClassNames(...values: ClassValue[]): string {
    return twMerge(clsx(values));
}
