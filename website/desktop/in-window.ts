// The desktop window opens no second window (the host refuses them), so a link that asks for one with a
// copy kept on this machine (a local object address) or with one of the program's own pages is shown in
// the window's own viewer instead. A local copy is shown only when it is a picture whose bytes are of its
// type; any other is saved through the save dialog, never shown in the page's origin (this web view shows
// no PDF in a frame, so a PDF is saved too).
import { mount, unmount } from 'svelte';
import { inlineTypeOf } from '../shell/inline-types';
import { saveAs } from './save';

type Page = { protocol: string; host: string };

/** How a link is shown in the window: a local copy, one of the program's pages, or none (left alone). */
export function inWindowKind(link: { href: string; target: string }, page: Page): 'local' | 'page' | undefined {
    if (!['_blank', '_new'].includes(link.target.toLowerCase())) return undefined;
    let url: URL;
    try {
        url = new URL(link.href);
    } catch {
        return undefined;
    }
    if (url.protocol === 'blob:') return 'local';
    return url.protocol === page.protocol && url.host === page.host ? 'page' : undefined;
}

async function openViewer(url: string, title: string, picture: boolean): Promise<void> {
    // Loaded on first use: most runs never open it.
    const { default: InWindowViewer } = await import('./InWindowViewer.svelte');
    const viewer = mount(InWindowViewer, {
        target: document.body,
        props: { url, title, picture, onclose: () => void unmount(viewer) },
    });
}

async function showLink(link: HTMLAnchorElement, kind: 'local' | 'page'): Promise<void> {
    const title = link.title || link.textContent?.trim() || '';
    if (kind === 'page') return openViewer(link.href, title, false);
    const file = await (await fetch(link.href)).blob();
    const type = await inlineTypeOf(file);
    if (type?.startsWith('image/')) await openViewer(link.href, title, true);
    else await saveAs(new Blob([file], { type: 'application/octet-stream' }), link.download || title || undefined);
}

/** Shows links that ask for a new window with a local copy or a page of the program inside the window. */
export function showNewWindowLinksInWindow(): void {
    document.addEventListener('click', (event) => {
        if (event.defaultPrevented) return;
        const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
        if (!(link instanceof HTMLAnchorElement)) return;
        const kind = inWindowKind(link, location);
        if (kind === undefined) return;
        event.preventDefault();
        showLink(link, kind).catch((error) => console.error(error));
    });
}
