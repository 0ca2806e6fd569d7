import { getContext, setContext } from 'svelte';

export type TooltipSide = 'top' | 'right' | 'bottom' | 'left';

/** What a `TooltipGroup` hands its anchors. */
export interface TooltipGroupContext {
    /** The trigger's attributes, its focus handler kept for focus the Tab key brought. */
    focusFromTab(props: Record<string, unknown>): Record<string, unknown>;
}

const key = Symbol('tooltip group');

export const provideTooltipGroup = (group: TooltipGroupContext): TooltipGroupContext => setContext(key, group);

export function tooltipGroup(): TooltipGroupContext {
    const group = getContext<TooltipGroupContext | undefined>(key);
    if (!group) throw new Error('a tooltip anchor is placed inside a TooltipGroup');
    return group;
}
