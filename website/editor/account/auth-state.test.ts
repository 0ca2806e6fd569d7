import { describe, expect, it, vi } from 'vitest';
import type { AuthActions } from '../../cloud/auth-actions';
import { AuthForm, type AuthMode } from './auth-state.svelte';
import { signOut } from './sign-out';

type Answer = { error: { message: string } | null } | Error;

/** Operations that record their calls and answer as told (an Error is thrown). */
function fakeActions(answer: Answer) {
    const calls: [string, unknown[]][] = [];
    const op =
        (name: string) =>
        async (...args: unknown[]) => {
            calls.push([name, args]);
            if (answer instanceof Error) throw answer;
            return { data: {}, ...answer };
        };
    const actions = {
        signInWithPassword: op('signInWithPassword'),
        signUp: op('signUp'),
        sendMagicLink: op('sendMagicLink'),
        resetPassword: op('resetPassword'),
        signOut: op('signOut'),
        signInWithGoogle: op('signInWithGoogle'),
    } as unknown as AuthActions;
    return { actions, calls };
}

function form(answer: Answer, mode: AuthMode = 'sign_in') {
    const fake = fakeActions(answer);
    const f = new AuthForm(async () => fake.actions);
    f.switchTo(mode);
    f.name = 'Ana Puig';
    f.email = 'ana@example.org';
    f.password = 'secret-pass';
    return { f, calls: fake.calls };
}

describe('the sign-in form', () => {
    it.each([
        ['sign_in', ['signInWithPassword', ['ana@example.org', 'secret-pass']], ''],
        ['sign_up', ['signUp', ['ana@example.org', 'secret-pass', 'Ana Puig']], 'auth.check_email'],
        ['reset', ['resetPassword', ['ana@example.org']], 'auth.check_email'],
    ] as const)('in mode %s submits %j and shows %j', async (mode, call, info) => {
        const { f, calls } = form({ error: null }, mode);
        await f.submit();
        expect(calls).toEqual([call]);
        expect([f.error, f.info, f.busy]).toEqual(['', info, false]);
    });

    it('signs up without a name when the field is empty', async () => {
        const { f, calls } = form({ error: null }, 'sign_up');
        f.name = '';
        await f.submit();
        expect(calls).toEqual([['signUp', ['ana@example.org', 'secret-pass', undefined]]]);
    });

    it.each([
        [{ error: { message: 'Invalid login credentials' } }, 'Invalid login credentials'],
        [new Error('Supabase is not configured'), 'Supabase is not configured'],
    ])('shows the failure %j under the form and keeps the typed values', async (answer, shown) => {
        const { f } = form(answer, 'sign_up');
        f.info = 'old';
        await f.sendMagicLink();
        expect([f.error, f.info, f.busy]).toEqual([shown, '', false]);
        expect([f.mode, f.name, f.email, f.password]).toEqual([
            'sign_up',
            'Ana Puig',
            'ana@example.org',
            'secret-pass',
        ]);
    });

    it('is busy while an operation runs', async () => {
        let finish!: (value: { data: object; error: null }) => void;
        const actions = { sendMagicLink: vi.fn(() => new Promise((resolve) => (finish = resolve))) };
        const f = new AuthForm(async () => actions as unknown as AuthActions);
        f.email = 'ana@example.org';
        const running = f.sendMagicLink();
        await expect.poll(() => actions.sendMagicLink).toHaveBeenCalledWith('ana@example.org');
        expect(f.busy).toBe(true);
        finish({ data: {}, error: null });
        await running;
        expect([f.busy, f.info]).toEqual([false, 'auth.check_email']);
    });

    it('switching mode clears the answer and keeps the values', () => {
        const { f } = form({ error: null });
        f.error = 'bad';
        f.info = 'note';
        f.switchTo('reset');
        expect([f.mode, f.error, f.info, f.email, f.password]).toEqual([
            'reset',
            '',
            '',
            'ana@example.org',
            'secret-pass',
        ]);
    });
});

describe('signing out', () => {
    it.each([
        [
            { error: null, local: false },
            { kind: 'success', key: 'auth.signed_out' },
        ],
        [
            { error: { message: 'Failed to fetch' }, local: true },
            { kind: 'warning', key: 'auth.signed_out_local', detail: 'Failed to fetch' },
        ],
        [new Error('Supabase is not configured'), { kind: 'error', detail: 'Supabase is not configured' }],
    ])('after %j tells %j', async (answer, notice) => {
        const load = async () =>
            ({
                signOut: async () => {
                    if (answer instanceof Error) throw answer;
                    return answer;
                },
            }) as unknown as AuthActions;
        expect(await signOut(load)).toEqual(notice);
    });
});
