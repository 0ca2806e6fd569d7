// Signing in to and out of the dashboard. The administrator signs in with Google and comes back to the
// page itself.
import { authActions } from '../../cloud/backend';

export async function signInWithGoogle(): Promise<void> {
    const { error } = await authActions.signInWithGoogle();
    if (error) throw error;
}

/** A sign-out the backend did not hear of still forgets the session here; the page says so. */
export async function signOut(): Promise<void> {
    const { error } = await authActions.signOut();
    if (error) throw error;
}
