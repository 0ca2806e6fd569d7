// Seam to the help centre: guide path (such as "toolbar/routing") → the guide's title in a language.
// The help centre replaces this with its guide tree.
export function guideTitlesFor(_lang: string): Record<string, string> {
    return {};
}
