// Whether this build has a backend at all, without loading the backend's client library: pages decide
// from this whether to load the account module.
import { PUBLIC_SUPABASE_ANON_KEY } from '../settings/build';

export const isBackendConfigured = PUBLIC_SUPABASE_ANON_KEY !== '';
