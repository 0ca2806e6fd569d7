// Signing in to and out of the dashboard. The administrator signs in with Google and comes back to the
// page itself.
import { requireBackend } from '../../cloud/backend';

export async function signInWithGoogle(): Promise<void> {
    const { error } = await requireBackend().auth.signInWithOAuth({
        provider: 'google',
        options: { redirectTo: location.origin + location.pathname },
    });
    if (error) throw error;
}

export async function signOut(): Promise<void> {
    const { error } = await requireBackend().auth.signOut();
    if (error) throw error;
}
