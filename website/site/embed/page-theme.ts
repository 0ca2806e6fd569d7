// A colour mode for this page only: the site's colour-mode helper would store the choice for every page
// of the site, and an embedding page must not change how the user's own visits look.
import { mode } from 'mode-watcher';

function show(root: HTMLElement, theme: 'light' | 'dark'): void {
    if (root.classList.contains('dark') !== (theme === 'dark')) root.classList.toggle('dark', theme === 'dark');
    if (root.style.colorScheme !== theme) root.style.colorScheme = theme;
}

/**
 * Shows the page in the theme until the returned function is called, then in the site's own mode again.
 * The site's mode watcher redraws the page when the system's preference changes; the theme is put back.
 */
export function holdPageTheme(theme: 'light' | 'dark', root: HTMLElement = document.documentElement): () => void {
    show(root, theme);
    const observer = new MutationObserver(() => show(root, theme));
    observer.observe(root, { attributes: true, attributeFilter: ['class', 'style'] });
    return () => {
        observer.disconnect();
        if (mode.current) show(root, mode.current);
    };
}
