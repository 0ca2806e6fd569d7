// The sign-in dialog's open flag and its form, kept for the whole run so that reopening the dialog shows
// the last mode and what was typed.
import { writable } from 'svelte/store';
import type { AuthActions } from '../../cloud/auth-actions';

/** The sign-in dialog is open. */
export const authDialogOpen = writable(false);

export type AuthMode = 'sign_in' | 'sign_up' | 'reset';

/** The part of the library's answer the dialog reads. */
interface ActionResult {
    error: { message: string } | null;
}

/** The sign-in operations, loaded with the client library when first needed. */
export type AuthLoader = () => Promise<AuthActions>;

export const loadAuthActions: AuthLoader = () => import('../../cloud/backend').then((module) => module.authActions);

/** The message of a thrown failure, or its text form. */
export function failureText(cause: unknown): string {
    return cause instanceof Error ? cause.message : String(cause);
}

export class AuthForm {
    mode = $state<AuthMode>('sign_in');
    name = $state('');
    email = $state('');
    password = $state('');
    busy = $state(false);
    error = $state('');
    info = $state('');

    constructor(private readonly load: AuthLoader = loadAuthActions) {}

    /** Another mode keeps what was typed and drops the last answer. */
    switchTo(mode: AuthMode): void {
        this.mode = mode;
        this.error = '';
        this.info = '';
    }

    /** What the submit button does in the current mode. */
    submit(): Promise<void> {
        const email = this.email;
        switch (this.mode) {
            case 'sign_in': {
                const password = this.password;
                return this.run((auth) => auth.signInWithPassword(email, password));
            }
            case 'sign_up': {
                const password = this.password;
                const name = this.name === '' ? undefined : this.name;
                return this.run((auth) => auth.signUp(email, password, name), true);
            }
            case 'reset':
                return this.run((auth) => auth.resetPassword(email), true);
        }
    }

    /** Only a failure to start shows: a started sign-in leaves the page or the window. */
    signInWithGoogle(): Promise<void> {
        return this.run((auth) => auth.signInWithGoogle());
    }

    sendMagicLink(): Promise<void> {
        const email = this.email;
        return this.run((auth) => auth.sendMagicLink(email), true);
    }

    /** Runs one operation; its error, or on success the check-your-inbox note when it sent a mail. */
    private async run(action: (auth: AuthActions) => Promise<ActionResult>, sendsMail = false): Promise<void> {
        this.busy = true;
        this.error = '';
        this.info = '';
        try {
            const result = await action(await this.load());
            if (result.error) this.error = result.error.message;
            else if (sendsMail) this.info = 'auth.check_email';
        } catch (cause) {
            this.error = failureText(cause);
        } finally {
            this.busy = false;
        }
    }
}

/** The one form of the run. */
export const authForm = new AuthForm();
