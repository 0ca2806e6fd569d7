import { toast as sonner } from 'svelte-sonner';
import { provideToast } from '../shell/ports/toast';

export const TOAST_DURATION_MS = 4_000;
export const VISIBLE_TOASTS = 3;

export interface ToastOptions {
    /** Milliseconds the notice stays; 4,000 when not given; without end until the user closes it. */
    duration?: number;
}

type Show = (text: string, options?: ToastOptions) => void;

const show =
    (kind: 'success' | 'error' | 'info' | 'warning'): Show =>
    (text, options) => {
        const duration = options?.duration ?? TOAST_DURATION_MS;
        // A notice that does not go by itself has a close button.
        sonner[kind](text, { duration, closeButton: !Number.isFinite(duration) });
    };

/** Notifications of success and failure, shown by the editor's notification area. */
export const toast: Record<'success' | 'error' | 'info' | 'warning', Show> = {
    success: show('success'),
    error: show('error'),
    info: show('info'),
    warning: show('warning'),
};

// The document store tells the user through the same area.
provideToast({
    success: (text, duration) => toast.success(text, { duration }),
    error: (text, duration) => toast.error(text, { duration }),
    info: (text, duration) => toast.info(text, { duration }),
    warning: (text, duration) => toast.warning(text, { duration }),
});
