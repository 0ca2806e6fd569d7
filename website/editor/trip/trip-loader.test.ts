import { describe, expect, it, vi } from 'vitest';
import { commitField } from './commit-field';
import { tripLoader } from './trip-loader';

const answers: Array<() => void> = [];
vi.mock('../../cloud/trips', () => ({
    updateTripRow: () => new Promise<void>((resolve) => answers.push(resolve)),
}));

function deferred<T>() {
    let resolve!: (value: T) => void;
    const promise = new Promise<T>((r) => (resolve = r));
    return { promise, resolve };
}
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('tripLoader', () => {
    it('shows only the latest read when an earlier one answers last', async () => {
        const reads = new Map([
            ['a', deferred<string>()],
            ['b', deferred<string>()],
        ]);
        const shown: string[] = [];
        const load = tripLoader(
            (id) => reads.get(id)!.promise,
            (rows) => shown.push(rows),
        );
        const first = load('a');
        const second = load('b');
        reads.get('b')!.resolve('rows of b');
        await second;
        reads.get('a')!.resolve('rows of a');
        await first;
        expect(shown).toEqual(['rows of b']);
    });

    it('reads only after the field edits already sent have been answered', async () => {
        const row = { id: 'r1', project_id: 'p', duration_min: 15 };
        void commitField('stops', row, 'duration_min', 30);
        expect(row.duration_min).toBe(30);
        const read = vi.fn(async () => 'rows');
        const loaded = tripLoader(read, () => undefined)('p');
        await tick();
        expect(read).not.toHaveBeenCalled();
        answers.shift()!();
        await loaded;
        expect(read).toHaveBeenCalledWith('p');
    });
});
