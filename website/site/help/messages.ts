/**
 * The note over an English guide shown in an interface language whose guides are not written yet. English,
 * Catalan and Spanish have guides of their own and never show it.
 */
const untranslatedNotes: Record<string, string> = {
    cs: 'Tento návod zatím není přeložen do češtiny, proto se zobrazuje v angličtině.',
    de: 'Diese Anleitung ist noch nicht ins Deutsche übersetzt und wird daher auf Englisch angezeigt.',
    eu: 'Gida hau ez dago oraindik euskaratuta; horregatik ingelesez erakusten da.',
    fr: 'Ce guide n’est pas encore traduit en français ; il est donc affiché en anglais.',
    it: 'Questa guida non è ancora tradotta in italiano, perciò viene mostrata in inglese.',
    nl: 'Deze handleiding is nog niet in het Nederlands vertaald en wordt daarom in het Engels getoond.',
    'pt-BR': 'Este guia ainda não foi traduzido para o português, por isso é exibido em inglês.',
    tr: 'Bu kılavuz henüz Türkçeye çevrilmedi, bu yüzden İngilizce gösteriliyor.',
    uk: 'Цей посібник ще не перекладено українською, тому його показано англійською.',
    zh: '本指南尚未翻译成简体中文，因此以英文显示。',
};

export function untranslatedNote(lang: string): string {
    return untranslatedNotes[lang] ?? 'This guide is not yet translated into your language, so it is shown in English.';
}
