// Tells the user, once per page, that the basemap cannot be reached: without it the map is blank and
// nothing else would say why.
import { toast } from '../../shell/ports/toast';
import { styleText } from './messages';

let told = false;

export function reportBasemapUnreachable(): void {
    if (told) return;
    told = true;
    toast.warning(styleText('basemap_unreachable'));
}

/** A tile the server does not have (4xx) is the map's data, not the connection. */
export function isUnreachable(error: unknown): boolean {
    const status = (error as { status?: unknown } | undefined)?.status;
    return typeof status !== 'number' || status === 0 || status >= 500;
}
