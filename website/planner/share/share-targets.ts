// The social services a route is shared to through their public share pages, the system share sheet, and
// the names the shared files get.
import { openWithSystem } from '../../desktop';

export interface ShareText {
    message: string;
    link: string;
    title: string;
}

export interface ShareTarget {
    id: string;
    /** Its button label; the e-mail target's label is a message key instead. */
    name: string;
    color: string;
    /** The share page's address, or none where the service has no share page (Instagram). */
    url?: (text: ShareText) => string;
}

const encoded = (text: ShareText) => ({
    message: encodeURIComponent(text.message),
    link: encodeURIComponent(text.link),
    title: encodeURIComponent(text.title),
});
const NEWLINE = encodeURIComponent('\n');

export const shareTargets: readonly ShareTarget[] = [
    {
        id: 'whatsapp',
        name: 'WhatsApp',
        color: '#25d366',
        url: (t) => `https://wa.me/?text=${encoded(t).message}${NEWLINE}${encoded(t).link}`,
    },
    {
        id: 'telegram',
        name: 'Telegram',
        color: '#26a5e4',
        url: (t) => `https://t.me/share/url?url=${encoded(t).link}&text=${encoded(t).message}`,
    },
    {
        id: 'email',
        name: 'share.email',
        color: '#64748b',
        url: (t) =>
            `mailto:?subject=${encoded(t).title}&body=${encoded(t).message}${NEWLINE}${NEWLINE}${encoded(t).link}`,
    },
    {
        id: 'x',
        name: 'X',
        color: '#000000',
        url: (t) => `https://x.com/intent/post?text=${encoded(t).message}&url=${encoded(t).link}`,
    },
    {
        id: 'facebook',
        name: 'Facebook',
        color: '#1877f2',
        url: (t) => `https://www.facebook.com/sharer/sharer.php?u=${encoded(t).link}&quote=${encoded(t).message}`,
    },
    { id: 'instagram', name: 'Instagram', color: '#e1306c' },
    {
        id: 'bluesky',
        name: 'Bluesky',
        color: '#1185fe',
        url: (t) => `https://bsky.app/intent/compose?text=${encoded(t).message}${NEWLINE}${encoded(t).link}`,
    },
    {
        id: 'threads',
        name: 'Threads',
        color: '#101010',
        url: (t) => `https://www.threads.net/intent/post?text=${encoded(t).message}${NEWLINE}${encoded(t).link}`,
    },
    {
        id: 'linkedin',
        name: 'LinkedIn',
        color: '#0a66c2',
        url: (t) => `https://www.linkedin.com/sharing/share-offsite/?url=${encoded(t).link}`,
    },
    {
        id: 'reddit',
        name: 'Reddit',
        color: '#ff4500',
        url: (t) => `https://www.reddit.com/submit?url=${encoded(t).link}&title=${encoded(t).title}`,
    },
];

/** The base of a shared or downloaded file's name: the route's name with characters file systems refuse replaced. */
export function fileBase(name: string): string {
    return (name || 'route').replace(/[\\/:*?"<>|]+/g, '_');
}

/** Opens an outside page without giving it this window: web pages, and mail only where asked for. */
export function openOutside(address: string, allowMail = false): boolean {
    let url: URL;
    try {
        url = new URL(address);
    } catch {
        return false;
    }
    const web = url.protocol === 'https:' || url.protocol === 'http:';
    if (!web && !(allowMail && url.protocol === 'mailto:')) return false;
    void openWithSystem(url.href).catch((error) => console.error('opening', url.href, error));
    return true;
}

type ShareNavigator = Pick<Navigator, 'canShare'>;

/** What the system can share of the files: all of them, else the images among them, else none. */
export function shareableFiles(files: File[], system: Partial<ShareNavigator> = navigator): File[] | undefined {
    if (typeof system.canShare !== 'function') return undefined;
    if (files.length > 0 && system.canShare({ files })) return files;
    const images = files.filter((file) => file.type.startsWith('image/'));
    if (images.length > 0 && system.canShare({ files: images })) return images;
    return undefined;
}

/** Puts the image on the clipboard; false when the system refuses. */
export async function copyImageToClipboard(image: Blob): Promise<boolean> {
    try {
        await navigator.clipboard.write([new ClipboardItem({ [image.type]: image })]);
        return true;
    } catch {
        return false;
    }
}
