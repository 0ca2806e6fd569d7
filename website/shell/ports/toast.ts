// The user-facing notification call. Until the editor shows notifications, messages go to the console;
// the editor installs its own implementation with `provideToast`.

export interface Toast {
    success(text: string, duration?: number): void;
    error(text: string, duration?: number): void;
    info(text: string, duration?: number): void;
    warning(text: string, duration?: number): void;
}

/** The duration of a notice that stays until the user closes it. */
export const UNTIL_CLOSED = Number.POSITIVE_INFINITY;

const consoleToast: Toast = {
    success: (text) => console.info(text),
    error: (text) => console.error(text),
    info: (text) => console.info(text),
    warning: (text) => console.warn(text),
};

let implementation: Toast = consoleToast;
let provided: () => void;
const providedOnce = new Promise<void>((resolve) => (provided = resolve));

export function provideToast(toastImplementation: Toast): void {
    implementation = toastImplementation;
    provided();
}

/** Settles once the editor shows notifications: news found while the page starts waits for it. */
export function toastProvided(): Promise<void> {
    return providedOnce;
}

export const toast: Toast = {
    success: (text, duration) => implementation.success(text, duration),
    error: (text, duration) => implementation.error(text, duration),
    info: (text, duration) => implementation.info(text, duration),
    warning: (text, duration) => implementation.warning(text, duration),
};
