// Seam to the backend's authentication changes ("SIGNED_IN", "SIGNED_OUT", …). Until accounts exist
// nothing signs in; the account module replaces this with its client's listener.
import type { AuthListener } from '../analytics/page-events';

export function onAuthStateChange(_listener: AuthListener): void {}
