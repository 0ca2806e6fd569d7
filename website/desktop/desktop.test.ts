import { afterEach, describe, expect, it, vi } from 'vitest';
import { provideToast, type Toast } from '../shell/ports/toast';
import { connectHost, startupFileHandler } from './bridge';
import type { HostBridge, HostEvent } from './host';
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

function toasts() {
    const errors: string[] = [];
    const quiet = () => {};
    provideToast({ error: (text) => void errors.push(text), success: quiet, info: quiet, warning: quiet } as Toast);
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

    it('a cancelled dialog writes nothing and stays silent', async () => {
        const errors = toasts();
        const log = vi.spyOn(console, 'error');
        const { host, calls } = fakeHost({ 'plugin:dialog|save': () => null, 'plugin:fs|write_file': () => null });
        expect(await hostSave(host)(new Blob(['x']), 'a.gpx')).toBe(false);
        expect(calls.map((c) => c.command)).toEqual(['plugin:dialog|save']);
        expect(errors).toEqual([]);
        expect(log).not.toHaveBeenCalled();
    });

    it.each([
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
    it('become GPX files, in order, loaded in one call; an empty or malformed list loads nothing', async () => {
        const loads: File[][] = [];
        const handle = startupFileHandler(async (files) => void loads.push(files));
        await handle([
            { name: 'A.gpx', content: '<gpx>a</gpx>' },
            { name: 'B.gpx', content: '<gpx>b</gpx>' },
        ]);
        await handle([]);
        await handle(null);
        await handle([{ name: 3 }]);
        expect(loads).toHaveLength(1);
        expect(loads[0]!.map((f) => [f.name, f.type])).toEqual([
            ['A.gpx', 'application/gpx+xml'],
            ['B.gpx', 'application/gpx+xml'],
        ]);
        expect(await loads[0]![1]!.text()).toBe('<gpx>b</gpx>');
    });

    it('subscribes before asking for the start-up files; later starts load as they come; a failed ask loads nothing', async () => {
        vi.stubGlobal('document', new EventTarget());
        vi.stubGlobal('window', { open: () => null });
        vi.stubGlobal('location', { href: 'tramvale://localhost/app', origin: 'tramvale://localhost' });
        const loaded: string[][] = [];
        const load = async (files: File[]) => void loaded.push(files.map((f) => f.name));
        const { host, calls, emit } = fakeHost({ startup_files: () => [{ name: 'A.gpx', content: '<gpx/>' }] });
        await connectHost(host, load);
        expect(calls.map((c) => c.command)).toEqual(['listen open-files', 'startup_files']);
        emit('open-files', [{ name: 'B.gpx', content: '<gpx/>' }]);
        await vi.waitFor(() => expect(loaded).toEqual([['A.gpx'], ['B.gpx']]), { timeout: 10_000 });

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
