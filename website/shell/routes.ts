import { isLanguage } from './languages';
import { basePath, getURLForLanguage } from './language';

/** Route ids of the pages without the site's navigation and footer. */
export const editorRoute = '/[[language]]/app';
export const embedRoute = '/[[language]]/embed';
export const adminRoute = '/admin';
export const helpGuideRoute = '/[[language]]/help/[...guide]';

/** Unknown routes (the error page) keep the site chrome. */
export function hasSiteChrome(routeId: string | null): boolean {
    return routeId !== editorRoute && routeId !== embedRoute && routeId !== adminRoute;
}

/** The editor and the embed view load their catalogue instead of taking the page's. */
export function takesPreparedDictionary(routeId: string | null): boolean {
    return routeId !== editorRoute && routeId !== embedRoute;
}

export function hasLanguageParam(routeId: string | null): boolean {
    return routeId?.startsWith('/[[language]]') ?? false;
}

export type LanguageAction = { set: string } | { notFound: string } | undefined;

/** What the address asks of the interface language. */
export function languageAction(
    routeId: string | null,
    languageParam: string | undefined,
    current: string,
): LanguageAction {
    if (hasLanguageParam(routeId) && languageParam) {
        const code = languageParam.replace(/^\//, '');
        if (code === current) return undefined;
        return isLanguage(code) ? { set: code } : { notFound: `${basePath}/404` };
    }
    if (hasLanguageParam(routeId)) return current === 'en' ? undefined : { set: 'en' };
    return current === '' ? { set: 'en' } : undefined;
}

/** The part of a route id that names its catalogue texts ("metadata." + section + "_title"). */
export function routeSection(routeId: string | null): string {
    return (routeId ?? '').replace('/[[language]]', '').split('/')[1] || 'home';
}

/**
 * The window title of a page, or none where the page keeps its own (tool, comparison and legal pages,
 * the dashboard).
 */
export function pageTitle(
    routeId: string | null,
    translate: (key: string) => string,
    guide?: { path: string; titles: Record<string, string> },
): string | undefined {
    if (routeId === adminRoute) return undefined;
    if (routeId && ['/tools', '/alternatives', '/legal'].some((part) => routeId.includes(part))) return undefined;
    const text = translate(`metadata.${routeSection(routeId)}_title`);
    const title = `${text.charAt(0).toUpperCase()}${text.slice(1)} | Tramvale`;
    if (routeId === helpGuideRoute && guide) {
        const guideTitle = guide.titles[guide.path];
        if (guideTitle) return `${guideTitle} | ${title}`;
    }
    return title;
}

/**
 * Where a page opened without a language in its address goes: the language the user chose before, or
 * on a first visit the browser's language, unless that is English. The desktop window always opens
 * "app", so the stored choice is what keeps the user's language from one start to the next.
 */
export function preferredLanguageTarget(
    routeId: string | null,
    languageParam: string | undefined,
    url: URL,
    stored: string | undefined,
    detected: string | undefined,
): string | undefined {
    if (!hasLanguageParam(routeId) || routeId === embedRoute) return undefined;
    if (languageParam || url.searchParams.has('embed')) return undefined;
    const wanted = stored === undefined ? detected : isLanguage(stored) ? stored : undefined;
    if (wanted === undefined || wanted === 'en') return undefined;
    return getURLForLanguage(wanted, url.pathname) + url.search + url.hash;
}

/** Old embed addresses ("…/l/de/…?embed&…") lead to the embed view with converted options. */
export function oldEmbedTarget(
    url: URL,
    convert: (params: URLSearchParams) => Record<string, unknown>,
): string | undefined {
    if (!url.searchParams.has('embed')) return undefined;
    const segments = url.pathname.split('/');
    const at = segments.indexOf('l');
    const lang = at >= 0 && segments[at + 1] ? segments[at + 1] : 'en';
    const options = encodeURIComponent(JSON.stringify(convert(url.searchParams)));
    return `${getURLForLanguage(isLanguage(lang) ? lang : 'en', '/embed')}?options=${options}`;
}

/** The address of the current page in the language of a session, when it differs from the address's. */
export function sessionLanguageTarget(
    routeId: string | null,
    languageParam: string | undefined,
    url: URL,
    sessionLang: string | undefined,
): string | undefined {
    if (!hasLanguageParam(routeId) || routeId === embedRoute || sessionLang === undefined) return undefined;
    const current = languageParam || 'en';
    if (sessionLang === current) return undefined;
    return getURLForLanguage(sessionLang, url.pathname) + url.search + url.hash;
}
