// The editor's keyboard shortcuts: one key-down handler tries them in order and runs the first match.
import { get } from 'svelte/store';
import {
    appSettings,
    boundsManager,
    createFile,
    fileActionManager,
    fileActions,
    pasteSelection,
    selection,
    triggerFileInput,
} from '../../store';
import {
    exportAllDialog,
    exportSelectionDialog,
    openMetadata,
    switchBasemap,
    toggleHidden,
    toggleOverlays,
    toggleSetting,
} from './commands';

export interface Shortcut {
    /** Keys as the event names them. */
    keys: readonly string[];
    /** Ctrl or Meta must be held. */
    mod: boolean;
    /** Leaves the key to the focused element when this holds for it. */
    yieldsTo: (target: EventTarget | null) => boolean;
    stopsDefault: boolean;
    run(event: KeyboardEvent): unknown;
}

const TYPING_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);
const TYPING_ROLES = new Set(['combobox', 'radio', 'menu', 'menuitem', 'menuitemradio', 'menuitemcheckbox']);

export function isTyping(target: EventTarget | null): boolean {
    if (!(target instanceof Element)) return false;
    return TYPING_TAGS.has(target.tagName) || TYPING_ROLES.has(target.getAttribute('role') ?? '');
}

const NON_TEXT_INPUTS = new Set([
    'button',
    'checkbox',
    'color',
    'file',
    'hidden',
    'image',
    'radio',
    'range',
    'reset',
    'submit',
]);

/** A field with its own undo history of what was typed into it. */
export function isTextField(target: EventTarget | null): boolean {
    if (!(target instanceof Element)) return false;
    if (target.tagName === 'TEXTAREA') return true;
    if (target.tagName === 'INPUT') return !NON_TEXT_INPUTS.has((target.getAttribute('type') ?? 'text').toLowerCase());
    return (target as Partial<HTMLElement>).isContentEditable === true;
}

const never = () => false;

const withMod = (
    keys: string[],
    run: Shortcut['run'],
    yieldsTo: Shortcut['yieldsTo'] = never,
    stopsDefault = true,
): Shortcut => ({
    keys,
    mod: true,
    yieldsTo,
    stopsDefault,
    run,
});
const plain = (keys: string[], run: Shortcut['run'], yieldsTo: Shortcut['yieldsTo'] = never): Shortcut => ({
    keys,
    mod: false,
    yieldsTo,
    stopsDefault: true,
    run,
});

export const shortcuts: readonly Shortcut[] = [
    withMod(['+'], () => createFile()),
    withMod(['o'], () => triggerFileInput()),
    withMod(['d'], () => fileActions.duplicateSelection()),
    withMod(['c'], () => selection.copySelection(), isTyping),
    withMod(['x'], () => selection.cutSelection(), isTyping),
    withMod(['v'], () => pasteSelection(), isTyping),
    withMod(['s', 'S'], (event) => (event.shiftKey ? exportAllDialog() : exportSelectionDialog())),
    // A text field undoes its own typing.
    withMod(['z', 'Z'], (event) => (event.shiftKey ? fileActionManager.redo() : fileActionManager.undo()), isTextField),
    withMod(
        ['Backspace', 'Delete'],
        (event) => (event.shiftKey ? fileActions.deleteAllFiles() : fileActions.deleteSelection()),
        isTyping,
    ),
    withMod(['a'], () => selection.selectAll(), isTyping),
    withMod(['i'], () => openMetadata()),
    withMod(['p'], () => toggleSetting(appSettings.elevationProfile)),
    withMod(['l'], () => toggleSetting(appSettings.treeFileView)),
    withMod(['h'], () => toggleHidden()),
    withMod(['Enter'], () => get(selection).size > 0 && boundsManager.centerMapOnSelection(), never, false),
    plain(['F1'], () => switchBasemap()),
    plain(['F2'], () => toggleOverlays()),
    plain(['F3'], () => toggleSetting(appSettings.distanceMarkers)),
    plain(['F4'], () => toggleSetting(appSettings.directionMarkers)),
    plain(['F5'], () => toggleSetting(appSettings.routing)),
    plain(
        ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'],
        (event) => selection.updateFromKey(event.key === 'ArrowRight' || event.key === 'ArrowDown', event.shiftKey),
        isTyping,
    ),
];

/** The first shortcut the key matches, or none. */
export function findShortcut(event: KeyboardEvent): Shortcut | undefined {
    const mod = event.ctrlKey || event.metaKey;
    return shortcuts.find((shortcut) => shortcut.mod === mod && shortcut.keys.includes(event.key));
}

export function handleShortcut(event: KeyboardEvent): void {
    const shortcut = findShortcut(event);
    if (!shortcut || shortcut.yieldsTo(event.target)) return;
    if (shortcut.stopsDefault) event.preventDefault();
    shortcut.run(event);
}
