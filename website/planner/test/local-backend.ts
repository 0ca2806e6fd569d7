// The real local backend (PostgreSQL and its loopback server) for the planner's backend functions, reached
// through the pinned client library with the options the document uses.
import type { SupabaseClient } from '@supabase/supabase-js';
// @ts-expect-error: the backend is plain JavaScript without declarations.
import { signedIn, startBackend } from '../../../backend/test/support.js';

export interface FunctionReply {
    status?: number;
    body?: unknown;
}

export type FunctionHandler = (request: { body: Record<string, unknown>; claims: unknown }) => FunctionReply;

export interface LocalBackend {
    url: string;
    anonKey: string;
    setFunction(name: string, handler: FunctionHandler): void;
    stop(): Promise<void>;
}

export const startLocalBackend = (): Promise<LocalBackend> => startBackend();

/** A client signed in as a fresh account. */
export const signedInClient = (backend: LocalBackend, email: string): Promise<SupabaseClient> =>
    signedIn(backend, email);
