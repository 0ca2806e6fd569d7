import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls: string[] = [];
const call = (name: string) => () => void calls.push(name);
const setting = (name: string) => ({ update: () => calls.push(`toggle ${name}`) });
let selectionSize = 0;

vi.mock('../../store', () => ({
    appSettings: {
        elevationProfile: setting('elevationProfile'),
        treeFileView: setting('treeFileView'),
        distanceMarkers: setting('distanceMarkers'),
        directionMarkers: setting('directionMarkers'),
        routing: setting('routing'),
    },
    boundsManager: { centerMapOnSelection: call('center') },
    createFile: call('new'),
    triggerFileInput: call('open'),
    pasteSelection: call('paste'),
    fileActionManager: { undo: call('undo'), redo: call('redo') },
    fileActions: {
        duplicateSelection: call('duplicate'),
        deleteSelection: call('delete'),
        deleteAllFiles: call('delete all'),
    },
    selection: {
        subscribe: (run: (value: { size: number }) => void) => (run({ size: selectionSize }), () => undefined),
        copySelection: call('copy'),
        cutSelection: call('cut'),
        selectAll: call('select all'),
        updateFromKey: (forward: boolean, extend: boolean) =>
            calls.push(`step ${forward ? 'forward' : 'back'}${extend ? ' extend' : ''}`),
    },
}));
vi.mock('./commands', () => ({
    exportAllDialog: call('export all'),
    exportSelectionDialog: call('export'),
    openMetadata: call('metadata'),
    switchBasemap: call('switch basemap'),
    toggleHidden: call('hide'),
    toggleOverlays: call('toggle overlays'),
    toggleSetting: (toggled: { update(): void }) => toggled.update(),
}));

// What the handler sees of the focused element: its tag, role, input type and whether it is editable.
class FakeElement {
    constructor(
        readonly tagName: string,
        private readonly role: string | null = null,
        private readonly type: string | null = null,
        readonly isContentEditable = false,
    ) {}
    getAttribute(name: string): string | null {
        return name === 'role' ? this.role : name === 'type' ? this.type : null;
    }
}
vi.stubGlobal('Element', FakeElement);

const { handleShortcut, isTyping } = await import('./shortcuts');

interface Press {
    key: string;
    mod?: 'ctrl' | 'meta';
    shift?: boolean;
    target?: FakeElement;
}

function press({ key, mod, shift = false, target = new FakeElement('DIV') }: Press): {
    ran: string[];
    prevented: boolean;
} {
    calls.length = 0;
    let prevented = false;
    handleShortcut({
        key,
        ctrlKey: mod === 'ctrl',
        metaKey: mod === 'meta',
        shiftKey: shift,
        target,
        preventDefault: () => (prevented = true),
    } as unknown as KeyboardEvent);
    return { ran: [...calls], prevented };
}

const field = new FakeElement('INPUT');

beforeEach(() => {
    selectionSize = 0;
});

describe('keyboard shortcuts', () => {
    it.each<[Press, string[], boolean]>([
        [{ key: '+', mod: 'ctrl' }, ['new'], true],
        [{ key: 'o', mod: 'meta' }, ['open'], true],
        [{ key: 'O', mod: 'ctrl', shift: true }, [], false],
        [{ key: 'd', mod: 'ctrl' }, ['duplicate'], true],
        [{ key: 'c', mod: 'ctrl' }, ['copy'], true],
        [{ key: 'x', mod: 'ctrl' }, ['cut'], true],
        [{ key: 'v', mod: 'meta' }, ['paste'], true],
        [{ key: 's', mod: 'ctrl' }, ['export'], true],
        [{ key: 'S', mod: 'ctrl', shift: true }, ['export all'], true],
        [{ key: 's', mod: 'ctrl', shift: true }, ['export all'], true],
        [{ key: 'z', mod: 'ctrl' }, ['undo'], true],
        [{ key: 'Z', mod: 'meta', shift: true }, ['redo'], true],
        [{ key: 'Backspace', mod: 'ctrl' }, ['delete'], true],
        [{ key: 'Delete', mod: 'ctrl', shift: true }, ['delete all'], true],
        [{ key: 'Backspace' }, [], false],
        [{ key: 'a', mod: 'ctrl' }, ['select all'], true],
        [{ key: 'i', mod: 'ctrl' }, ['metadata'], true],
        [{ key: 'p', mod: 'ctrl' }, ['toggle elevationProfile'], true],
        [{ key: 'l', mod: 'meta' }, ['toggle treeFileView'], true],
        [{ key: 'h', mod: 'ctrl' }, ['hide'], true],
        [{ key: 'Enter', mod: 'ctrl' }, [], false],
        [{ key: 'F1' }, ['switch basemap'], true],
        [{ key: 'F2' }, ['toggle overlays'], true],
        [{ key: 'F3' }, ['toggle distanceMarkers'], true],
        [{ key: 'F4' }, ['toggle directionMarkers'], true],
        [{ key: 'F5' }, ['toggle routing'], true],
        [{ key: 'F6' }, [], false],
        [{ key: 'ArrowRight' }, ['step forward'], true],
        [{ key: 'ArrowDown', shift: true }, ['step forward extend'], true],
        [{ key: 'ArrowLeft' }, ['step back'], true],
        [{ key: 'ArrowUp', shift: true }, ['step back extend'], true],
        [{ key: 'c' }, [], false],
    ])('%j runs %j (default stopped: %s)', (event, ran, prevented) => {
        expect(press(event)).toEqual({ ran, prevented });
    });

    it('centres the map on a selection, and leaves the key to the browser', () => {
        selectionSize = 2;
        expect(press({ key: 'Enter', mod: 'ctrl' })).toEqual({ ran: ['center'], prevented: false });
    });

    it.each<[Press, string[], boolean]>([
        [{ key: 'c', mod: 'ctrl', target: field }, [], false],
        [{ key: 'x', mod: 'ctrl', target: field }, [], false],
        [{ key: 'v', mod: 'ctrl', target: field }, [], false],
        [{ key: 'a', mod: 'ctrl', target: field }, [], false],
        [{ key: 'Backspace', mod: 'ctrl', target: field }, [], false],
        [{ key: 'ArrowLeft', target: field }, [], false],
        [{ key: 's', mod: 'ctrl', target: field }, ['export'], true],
        [{ key: 'F3', target: field }, ['toggle distanceMarkers'], true],
    ])('in a text field, %j runs %j (default stopped: %s)', (event, ran, prevented) => {
        expect(press(event)).toEqual({ ran, prevented });
    });

    it.each<[Press, string[], boolean]>([
        [{ key: 'z', mod: 'ctrl', target: field }, [], false],
        [{ key: 'Z', mod: 'meta', shift: true, target: field }, [], false],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('TEXTAREA') }, [], false],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('INPUT', null, 'search') }, [], false],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('DIV', null, null, true) }, [], false],
        // Fields without typed text have no undo of their own: the document's undo runs.
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('INPUT', null, 'range') }, ['undo'], true],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('INPUT', null, 'checkbox') }, ['undo'], true],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('SELECT') }, ['undo'], true],
        [{ key: 'z', mod: 'ctrl', target: new FakeElement('BUTTON') }, ['undo'], true],
    ])('undo and redo are left to text fields: %j runs %j (default stopped: %s)', (event, ran, prevented) => {
        expect(press(event)).toEqual({ ran, prevented });
    });

    it.each<[FakeElement | null, boolean]>([
        [new FakeElement('INPUT'), true],
        [new FakeElement('TEXTAREA'), true],
        [new FakeElement('SELECT'), true],
        ...['combobox', 'radio', 'menu', 'menuitem', 'menuitemradio', 'menuitemcheckbox'].map(
            (role): [FakeElement, boolean] => [new FakeElement('DIV', role), true],
        ),
        [new FakeElement('BUTTON'), false],
        [new FakeElement('DIV', 'button'), false],
        [null, false],
    ])('counts %j as typing: %s', (target, typing) => {
        expect(isTyping(target as unknown as EventTarget)).toBe(typing);
    });
});
