// Seam to the backend's authentication changes ("SIGNED_IN", "SIGNED_OUT", …): the account module
// (website/cloud) reports each one here; listeners hear those reported after they registered.
import type { AuthListener } from '../analytics/page-events';

const listeners: AuthListener[] = [];

export function onAuthStateChange(listener: AuthListener): void {
    listeners.push(listener);
}

export function reportAuthStateChange(...change: Parameters<AuthListener>): void {
    for (const listener of listeners) listener(...change);
}
