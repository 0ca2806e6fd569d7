// Texts the store shows to the user. Until the locale store is wired in, the English text is used;
// the locale store installs its lookup with `provideTranslation`.

export type Translate = (key: string, fallback: string) => string;

let implementation: Translate = (_key, fallback) => fallback;

export function provideTranslation(translate: Translate): void {
    implementation = translate;
}

export function translate(key: string, fallback: string): string {
    return implementation(key, fallback);
}
