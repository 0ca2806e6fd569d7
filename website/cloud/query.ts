// One rule for every backend answer: its data, or a failure carrying the backend's message.

export interface BackendAnswer<T> {
    data: T | null;
    error: { message: string } | null;
}

export function unwrapResult<T>({ data, error }: BackendAnswer<T>): T {
    if (error) throw new Error(error.message);
    return data as T;
}
