export type FailureMode = '404' | '500' | 'slow' | 'drop';

export interface ServiceRequest {
    method: string;
    url: URL;
    /** The path below the handler's prefix, beginning with "/" (or empty). */
    path: string;
    body: string;
    /** The server's own origin as the client addressed it, for absolute addresses in replies. */
    origin: string;
    /** Request headers, names in lower case. */
    headers: Record<string, string | string[] | undefined>;
}

export interface Reply {
    status?: number;
    type?: string;
    headers?: Record<string, string>;
    body?: string | Uint8Array | ArrayBuffer;
}

export interface Handler {
    prefix: string;
    handle(request: ServiceRequest): Reply | undefined | Promise<Reply | undefined>;
}

export interface Services {
    port: number;
    origin: string;
    requests: { method: string; url: string; time: number }[];
    fail(prefix: string, mode: FailureMode, times?: number): void;
    reset(): void;
    close(): Promise<void>;
}

export function startServices(options?: { port?: number; slowMs?: number }): Promise<Services>;
