// Types of the backend tests' shared set-up, for the web application's tests that run against the local backend.
import type { SupabaseClient, User } from '@supabase/supabase-js';

export interface FunctionRequest {
    body: any;
    claims: Record<string, unknown> | null;
}

export type FunctionHandler = (
    request: FunctionRequest,
) => { status?: number; body?: unknown } | Promise<{ status?: number; body?: unknown }>;

export interface Mail {
    to: string;
    type: string;
    subject: string;
    link: string;
    text: string;
}

export interface LocalBackend {
    url: string;
    anonKey: string;
    serviceKey: string;
    outbox: Mail[];
    functionNames: string[];
    setFunction(name: string, handler: FunctionHandler): void;
    query(sql: string, params?: unknown[]): Promise<{ rows: any[] }>;
    stop(): Promise<void>;
}

export const SITE: string;
export const DESKTOP_RETURN: string;

export function startBackend(options?: {
    port?: number;
    siteUrl?: string;
    redirectUrls?: string[];
    functions?: Record<string, FunctionHandler>;
}): Promise<LocalBackend>;
export function newClient(backend: LocalBackend, key?: string): SupabaseClient;
export function lastMail(backend: LocalBackend, email: string): Mail;
export function followLink(link: string): Promise<URL>;
export function signedIn(
    backend: LocalBackend,
    email: string,
    fullName?: string,
): Promise<SupabaseClient & { user: User }>;
export function gpxBlob(name?: string): Promise<Blob>;
export function googleCode(backend: LocalBackend, client: SupabaseClient, email: string, name?: string): Promise<URL>;
