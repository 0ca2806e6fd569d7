/** The platform is a Mac when the user agent names one. */
export function isMac(userAgent: string): boolean {
    return userAgent.toUpperCase().includes('MAC');
}

/** Safari names itself "Safari" with no "Chrome" or "Android" before that. */
export function isSafari(userAgent: string): boolean {
    return /^((?!chrome|android).)*safari/i.test(userAgent);
}

export interface Shortcut {
    key: string;
    shift?: boolean;
    ctrl?: boolean;
    click?: boolean;
}

/**
 * The parts of a shortcut's label, in reading order. The command key stands for Ctrl on a Mac, except in
 * Safari, whose own shortcuts keep the word.
 */
export function shortcutParts(shortcut: Shortcut, userAgent: string, words: { ctrl: string; click: string }): string[] {
    const parts: string[] = [];
    if (shortcut.shift) parts.push('⇧');
    if (shortcut.ctrl) parts.push(isMac(userAgent) && !isSafari(userAgent) ? '⌘' : words.ctrl);
    if (shortcut.key) parts.push(shortcut.key);
    if (shortcut.click) parts.push(words.click);
    return parts;
}
