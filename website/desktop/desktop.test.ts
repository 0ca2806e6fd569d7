import { afterEach, describe, expect, it, vi } from 'vitest';
import { provideToast, UNTIL_CLOSED, type Toast } from '../shell/ports/toast';
import { connectHost, refusedFilesHandler, startupFileHandler, type HandedFile } from './bridge';
import type { HostBridge, HostEvent } from './host';
import { closeRequestedEvent, finishBeforeClose, whenClosable } from './close-guard';
import { outsideAddress } from './links';
import { hostSave, saveFilters } from './save';

type Call = { command: string; args: unknown; options?: { headers?: Record<string, string> } };

/** A host whose commands answer from the given table; every call and subscription is kept in order. */
function fakeHost(answers: Record<string, (args: unknown) => unknown>) {
    const calls: Call[] = [];
    const listeners = new Map<string, (event: HostEvent<unknown>) => void>();
    const host: HostBridge = {
        invoke: (async (command: string, args?: unknown, options?: Call['options']) => {
            calls.push({ command, args, options });
            const answer = answers[command];
            if (!answer) throw new Error(`Command ${command} not found`);
            return answer(args);
        }) as HostBridge['invoke'],
        listen: (async (event: string, handler: (event: HostEvent<unknown>) => void) => {
            calls.push({ command: `listen ${event}`, args: undefined });
            listeners.set(event, handler);
            return async () => void listeners.delete(event);
        }) as HostBridge['listen'],
    };
    const emit = (event: string, payload: unknown) => listeners.get(event)?.({ event, id: 1, payload });
    return { host, calls, emit };
}

function toasts(successes: string[] = []) {
    const errors: string[] = [];
    const quiet = () => {};
    provideToast({
        error: (text) => void errors.push(text),
        success: (text) => void successes.push(text),
        info: quiet,
        warning: quiet,
    } as Toast);
    return errors;
}

afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
});

describe('save filters', () => {
    it.each([
        ['gpx-files.zip', [{ name: 'ZIP', extensions: ['zip'] }]],
        ['Holiday.route.gpx', [{ name: 'GPX', extensions: ['gpx'] }]],
        ['README', []],
        ['archive.', []],
        [undefined, []],
    ])('%s', (name, filters) => {
        expect(saveFilters(name)).toEqual(filters);
    });
});

describe('saving through the host', () => {
    it('writes exactly the data to the chosen path, and says so only once written', async () => {
        const errors = toasts();
        const { host, calls } = fakeHost({
            'plugin:dialog|save': () => '/home/u/Tracks/ruta é.gpx',
            'plugin:fs|write_file': () => null,
        });
        expect(await hostSave(host)('<gpx>é</gpx>', 'ruta.gpx')).toBe(true);
        expect(calls.map((c) => c.command)).toEqual(['plugin:dialog|save', 'plugin:fs|write_file']);
        expect(calls[0]!.args).toEqual({
            options: { defaultPath: 'ruta.gpx', filters: [{ name: 'GPX', extensions: ['gpx'] }] },
        });
        expect(new TextDecoder().decode(calls[1]!.args as Uint8Array)).toBe('<gpx>é</gpx>');
        expect(decodeURIComponent(calls[1]!.options!.headers!.path!)).toBe('/home/u/Tracks/ruta é.gpx');
        expect(errors).toEqual([]);
    });

    it('says where each written file went, and nothing for a cancelled dialog', async () => {
        const saved: string[] = [];
        toasts(saved);
        const chosen = ['/home/u/a.gpx', null, '/home/u/Tracks/b é.zip'];
        const { host } = fakeHost({ 'plugin:dialog|save': () => chosen.shift(), 'plugin:fs|write_file': () => null });
        expect(await hostSave(host)('<gpx/>', 'a.gpx')).toBe(true);
        expect(await hostSave(host)('<gpx/>', 'a.gpx')).toBe(false);
        expect(await hostSave(host)(new Blob(['zip']), 'b.zip')).toBe(true);
        expect(saved).toEqual(['Saved to /home/u/a.gpx', 'Saved to /home/u/Tracks/b é.zip']);
    });

    it('a cancelled dialog writes nothing and stays silent', async () => {
        const errors = toasts();
        const log = vi.spyOn(console, 'error');
        const { host, calls } = fakeHost({ 'plugin:dialog|save': () => null, 'plugin:fs|write_file': () => null });
        expect(await hostSave(host)(new Blob(['x']), 'a.gpx')).toBe(false);
        expect(calls.map((c) => c.command)).toEqual(['plugin:dialog|save']);
        expect(errors).toEqual([]);
        expect(log).not.toHaveBeenCalled();
    });

    it.each<[string, Record<string, (args: unknown) => unknown>]>([
        [
            'the write',
            {
                'plugin:dialog|save': () => '/ro/a.gpx',
                'plugin:fs|write_file': () => {
                    throw new Error('Permission denied');
                },
            },
        ],
        [
            'the dialog',
            {
                'plugin:dialog|save': () => {
                    throw new Error('no display');
                },
            },
        ],
    ])('a failure of %s tells the user and reports nothing saved', async (_case, answers) => {
        const errors = toasts();
        vi.spyOn(console, 'error').mockImplementation(() => {});
        const { host } = fakeHost(answers);
        expect(await hostSave(host)('<gpx/>', 'a.gpx')).toBe(false);
        expect(errors).toHaveLength(1);
        expect(errors[0]).toMatch(/^The file could not be saved: (Permission denied|no display)$/);
    });
});

describe('files handed over by the host', () => {
    const text = async (file: HandedFile) => new TextDecoder().decode(await file.arrayBuffer());
    const bytes = async (file: HandedFile) => [...new Uint8Array(await file.arrayBuffer())];

    it('become GPX files, in order, loaded in one call; an empty or malformed list loads nothing', async () => {
        const loads: HandedFile[][] = [];
        const handle = startupFileHandler(async (files) => void loads.push(files));
        await handle([
            { name: 'A.gpx', content: '<gpx>a</gpx>' },
            { name: 'B.gpx', content: '<gpx>é</gpx>' },
        ]);
        await handle([]);
        await handle(null);
        await handle([{ name: 3 }]);
        expect(loads).toHaveLength(1);
        expect(loads[0]!.map((f) => [f.name, f.size])).toEqual([
            ['A.gpx', 12],
            ['B.gpx', 13],
        ]);
        // Read again (the loader's worker took the first read's memory), the bytes are the same.
        for (let read = 0; read < 2; read++) expect(await text(loads[0]![1]!)).toBe('<gpx>é</gpx>');
    });

    it('hands bytes that are not UTF-8 to the loader as bytes, so it decodes them by their own encoding', async () => {
        const loads: HandedFile[][] = [];
        const handle = startupFileHandler(async (files) => void loads.push(files));
        const latin1 = [0x3c, 0x6e, 0x3e, 0x63, 0x61, 0x66, 0xe9, 0x3c, 0x2f, 0x6e, 0x3e]; // <n>café</n>
        const utf16 = [0xff, 0xfe, 0x3c, 0x00, 0x67, 0x00]; // BOM, "<g"
        const base64 = (bytes: number[]) => btoa(String.fromCharCode(...bytes));
        await handle([
            { name: 'latin1.gpx', content: base64(latin1), encoding: 'base64' },
            { name: 'utf16.gpx', content: base64(utf16), encoding: 'base64' },
            { name: 'text.gpx', content: '<n>café</n>' },
            { name: 'odd.gpx', content: 'x', encoding: 'rot13' },
        ]);
        expect(loads).toHaveLength(1);
        expect(loads[0]!.map((f) => f.name)).toEqual(['latin1.gpx', 'utf16.gpx', 'text.gpx']);
        for (let read = 0; read < 2; read++) expect(await bytes(loads[0]![0]!)).toEqual(latin1);
        expect(await bytes(loads[0]![1]!)).toEqual(utf16);
        expect(await text(loads[0]![2]!)).toBe('<n>café</n>');
    });

    it.each([
        ['missing', 'File not found: /home/u/gone.gpx'],
        ['folder', 'Not opened, it is a folder: /home/u/gone.gpx'],
        ['too_large', 'Not opened, the file is too large: /home/u/gone.gpx'],
        ['no_permission', 'Not opened, no permission to read the file: /home/u/gone.gpx'],
        ['unreadable', 'Not opened, the file could not be read: /home/u/gone.gpx'],
        ['not_gpx', 'Not opened, only GPX files open: /home/u/gone.gpx'],
        ['toString', 'Not opened, the file could not be read: /home/u/gone.gpx'],
    ])('names a file a start did not open because of %s', (reason, text) => {
        const errors = toasts();
        refusedFilesHandler([{ path: '/home/u/gone.gpx', reason }]);
        expect(errors).toEqual([text]);
    });

    it('names refused files in notices that stay until closed', () => {
        const shown: [string, number | undefined][] = [];
        const quiet = () => {};
        provideToast({
            error: (text, duration) => void shown.push([text, duration]),
            success: quiet,
            info: quiet,
            warning: quiet,
        });
        refusedFilesHandler([
            { path: '/home/u/gone.gpx', reason: 'missing' },
            { path: '/tmp/b.kml', reason: 'not_gpx' },
        ]);
        expect(shown).toEqual([
            ['File not found: /home/u/gone.gpx', UNTIL_CLOSED],
            ['Not opened, only GPX files open: /tmp/b.kml', UNTIL_CLOSED],
        ]);
    });

    it('names every file in order and passes over what is not a refused file', () => {
        const errors = toasts();
        refusedFilesHandler([
            { path: '/tmp/ruta é.gpx', reason: 'folder' },
            '/home/u/gone.gpx',
            { path: 3, reason: 'missing' },
            { path: '/tmp/b.kml', reason: 'not_gpx' },
        ]);
        refusedFilesHandler('not a list');
        expect(errors).toEqual([
            'Not opened, it is a folder: /tmp/ruta é.gpx',
            'Not opened, only GPX files open: /tmp/b.kml',
        ]);
    });

    it('subscribes before asking for the start-up files; later starts load as they come; a failed ask loads nothing', async () => {
        vi.stubGlobal('document', new EventTarget());
        vi.stubGlobal('window', { open: () => null });
        vi.stubGlobal('location', { href: 'tramvale://localhost/app', origin: 'tramvale://localhost' });
        const loaded: string[][] = [];
        const load = async (files: HandedFile[]) => void loaded.push(files.map((f) => f.name));
        const errors = toasts();
        const { host, calls, emit } = fakeHost({
            startup_files: () => [{ name: 'A.gpx', content: '<gpx/>' }],
            refused_files: () => [{ path: '/home/u/first-gone.gpx', reason: 'missing' }],
        });
        await connectHost(host, load);
        expect(calls.map((c) => c.command)).toEqual([
            'listen tramvale://close-requested',
            'listen open-files',
            'listen refused-files',
            'startup_files',
            'refused_files',
        ]);
        await expect.poll(() => errors).toEqual(['File not found: /home/u/first-gone.gpx']);
        emit('open-files', [{ name: 'B.gpx', content: '<gpx/>' }]);
        await expect.poll(() => loaded).toEqual([['A.gpx'], ['B.gpx']]);

        const failing = fakeHost({});
        await connectHost(failing.host, load);
        expect(loaded).toHaveLength(2);
    });
});

describe('outside addresses', () => {
    const page = { href: 'tramvale://localhost/app', origin: 'tramvale://localhost' };
    it.each([
        ['https://www.openstreetmap.org/', 'https://www.openstreetmap.org/'],
        ['HTTP://example.org/a', 'http://example.org/a'],
        ['/help', undefined],
        ['tramvale://localhost/help', undefined],
        ['mailto:team@example.org', undefined],
        ['javascript:alert(1)', undefined],
        ['https://', undefined],
    ])('%s → %s', (address, expected) => {
        expect(outsideAddress(address, page)).toBe(expected);
    });
});

describe('closing the window', () => {
    it('waits for the work held before it, also when some fails, and not for work withdrawn', async () => {
        const order: string[] = [];
        let finishWrite!: () => void;
        const write = new Promise<void>((resolve) => (finishWrite = resolve));
        const withdraw = finishBeforeClose(() => new Promise(() => {}));
        const stopWrite = finishBeforeClose(() => write.then(() => void order.push('written')));
        const stopFailure = finishBeforeClose(() => Promise.reject(new Error('not stored')));
        withdraw();
        const closable = whenClosable().then(() => void order.push('closed'));
        await Promise.resolve();
        expect(order).toEqual([]);
        finishWrite();
        await closable;
        expect(order).toEqual(['written', 'closed']);
        stopWrite();
        stopFailure();
    });

    it('closes on the window manager’s request only once the held writes end, each request anew', async () => {
        vi.stubGlobal('document', new EventTarget());
        vi.stubGlobal('window', { open: () => null });
        vi.stubGlobal('location', { href: 'tramvale://localhost/app', origin: 'tramvale://localhost' });
        const order: string[] = [];
        const { host, emit } = fakeHost({
            startup_files: () => [],
            refused_files: () => [],
            'plugin:window|close': () => void order.push('close'),
        });
        await connectHost(host, async () => {});
        const writes: (() => void)[] = [];
        const stop = finishBeforeClose(
            () => new Promise<void>((resolve) => writes.push(() => (order.push('written'), resolve()))),
        );
        emit(closeRequestedEvent, null);
        await new Promise((resolve) => setTimeout(resolve, 20));
        expect(order).toEqual([]);
        writes[0]!();
        await expect.poll(() => order).toEqual(['written', 'close']);
        stop();
        emit(closeRequestedEvent, null);
        await expect.poll(() => order).toEqual(['written', 'close', 'close']);
    });
});
