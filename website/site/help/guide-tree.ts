/** The top-level guides and their sub-guides; this order is the reading order everywhere. */
export const guideTree = {
    'getting-started': [],
    menu: ['file', 'edit', 'view', 'settings'],
    'files-and-stats': [],
    toolbar: ['routing', 'poi', 'scissors', 'time', 'merge', 'extract', 'elevation', 'minify', 'clean'],
    planner: ['ai', 'weather', 'avalanche', 'stages', 'compare', 'my-tracks', 'sheet', 'publish'],
    projects: ['account', 'sharing', 'trip', 'offline'],
    'map-controls': [],
    gpx: [],
    integration: [],
    faq: [],
} as const satisfies Record<string, readonly string[]>;

type Tree = typeof guideTree;
export type TopGuide = keyof Tree;
export type SubGuide = {
    [T in TopGuide]: Tree[T] extends readonly (infer S extends string)[] ? `${T}/${S}` : never;
}[TopGuide];
/** "toolbar" or "toolbar/routing": the address of a guide below "/help/". */
export type GuideId = TopGuide | SubGuide;

export const topGuides = Object.keys(guideTree) as TopGuide[];

function subGuidesOf(top: TopGuide): readonly string[] {
    return guideTree[top];
}

/** Every guide id in reading order. */
export const guideIds: GuideId[] = topGuides.flatMap((top) => [
    top,
    ...subGuidesOf(top).map((sub) => `${top}/${sub}` as GuideId),
]);

export function isTopGuide(id: string): id is TopGuide {
    return Object.hasOwn(guideTree, id);
}

export function isGuideId(id: string): id is GuideId {
    return (guideIds as string[]).includes(id);
}

/** The languages the guides are written in; the other interface languages read English. */
export const guideLanguages = ['en', 'ca', 'es'] as const;
export type GuideLanguage = (typeof guideLanguages)[number];

export function isGuideLanguage(lang: string): lang is GuideLanguage {
    return (guideLanguages as readonly string[]).includes(lang);
}

type Titles = Record<GuideId, string>;

/** Guide titles in the languages the guides are written in. */
export const guideTitles: Record<GuideLanguage, Titles> = {
    en: {
        'getting-started': 'Getting started',
        menu: 'Menu',
        'menu/file': 'File actions',
        'menu/edit': 'Edit actions',
        'menu/view': 'View options',
        'menu/settings': 'Settings',
        'files-and-stats': 'Files and statistics',
        toolbar: 'Toolbar',
        'toolbar/routing': 'Route planning and editing',
        'toolbar/poi': 'Points of interest',
        'toolbar/scissors': 'Crop and split',
        'toolbar/time': 'Time',
        'toolbar/merge': 'Merge',
        'toolbar/extract': 'Extract',
        'toolbar/elevation': 'Elevation',
        'toolbar/minify': 'Minify',
        'toolbar/clean': 'Clean',
        planner: 'Planning',
        'planner/ai': 'AI assistant',
        'planner/weather': 'Weather',
        'planner/avalanche': 'Avalanches and winter',
        'planner/stages': 'Stages',
        'planner/compare': 'Comparison',
        'planner/my-tracks': 'My tracks',
        'planner/sheet': 'PDF sheet',
        'planner/publish': 'Publish',
        projects: 'Accounts and projects',
        'projects/account': 'Your account',
        'projects/sharing': 'Sharing',
        'projects/trip': 'The trip',
        'projects/offline': 'Offline',
        'map-controls': 'Map controls',
        gpx: 'GPX file format',
        integration: 'Integration',
        faq: 'FAQ',
    },
    ca: {
        'getting-started': 'Primers passos',
        menu: 'Menú',
        'menu/file': 'Accions de fitxer',
        'menu/edit': "Accions d'edició",
        'menu/view': 'Opcions de visualització',
        'menu/settings': 'Configuració',
        'files-and-stats': 'Fitxers i estadístiques',
        toolbar: "Barra d'eines",
        'toolbar/routing': 'Planificació i edició de rutes',
        'toolbar/poi': "Punts d'interès",
        'toolbar/scissors': 'Retallar i dividir',
        'toolbar/time': 'Temps',
        'toolbar/merge': 'Combinar',
        'toolbar/extract': 'Extreure',
        'toolbar/elevation': 'Altitud',
        'toolbar/minify': 'Simplificar',
        'toolbar/clean': 'Netejar',
        planner: 'Planificació',
        'planner/ai': "Assistent d'IA",
        'planner/weather': 'Meteorologia',
        'planner/avalanche': 'Allaus i hivern',
        'planner/stages': 'Etapes',
        'planner/compare': 'Comparació',
        'planner/my-tracks': 'Els meus recorreguts',
        'planner/sheet': 'Full PDF',
        'planner/publish': 'Publicar',
        projects: 'Comptes i projectes',
        'projects/account': 'El teu compte',
        'projects/sharing': 'Compartir',
        'projects/trip': 'El viatge',
        'projects/offline': 'Sense connexió',
        'map-controls': 'Controls del mapa',
        gpx: 'Format de fitxer GPX',
        integration: 'Integració',
        faq: 'Preguntes freqüents',
    },
    es: {
        'getting-started': 'Primeros pasos',
        menu: 'Menú',
        'menu/file': 'Acciones de archivo',
        'menu/edit': 'Acciones de edición',
        'menu/view': 'Opciones de vista',
        'menu/settings': 'Configuración',
        'files-and-stats': 'Archivos y estadísticas',
        toolbar: 'Barra de herramientas',
        'toolbar/routing': 'Planificación y edición de rutas',
        'toolbar/poi': 'Puntos de interés',
        'toolbar/scissors': 'Recortar y dividir',
        'toolbar/time': 'Tiempo',
        'toolbar/merge': 'Combinar',
        'toolbar/extract': 'Extraer',
        'toolbar/elevation': 'Altitud',
        'toolbar/minify': 'Simplificar',
        'toolbar/clean': 'Limpiar',
        planner: 'Planificación',
        'planner/ai': 'Asistente de IA',
        'planner/weather': 'Meteorología',
        'planner/avalanche': 'Aludes e invierno',
        'planner/stages': 'Etapas',
        'planner/compare': 'Comparación',
        'planner/my-tracks': 'Mis recorridos',
        'planner/sheet': 'Hoja PDF',
        'planner/publish': 'Publicar',
        projects: 'Cuentas y proyectos',
        'projects/account': 'Tu cuenta',
        'projects/sharing': 'Compartir',
        'projects/trip': 'El viaje',
        'projects/offline': 'Sin conexión',
        'map-controls': 'Controles del mapa',
        gpx: 'Formato de archivo GPX',
        integration: 'Integración',
        faq: 'Preguntas frecuentes',
    },
};

/** Guide id → title in the page language; languages without their own guides read the English titles. */
export function guideTitlesFor(lang: string): Titles {
    return isGuideLanguage(lang) ? guideTitles[lang] : guideTitles.en;
}

/** The guide before `id` in reading order, or undefined at the start or for an id outside the tree. */
export function getPreviousGuide(id: string): GuideId | undefined {
    const [top, sub] = splitGuide(id);
    if (!isTopGuide(top)) return undefined;
    if (sub === undefined) {
        const position = topGuides.indexOf(top);
        if (position <= 0) return undefined;
        const previous = topGuides[position - 1];
        const subs = subGuidesOf(previous);
        return subs.length ? (`${previous}/${subs[subs.length - 1]}` as GuideId) : previous;
    }
    const position = subGuidesOf(top).indexOf(sub);
    return position > 0 ? (`${top}/${subGuidesOf(top)[position - 1]}` as GuideId) : top;
}

/** The guide after `id` in reading order, or undefined after the last guide or for an id outside the tree. */
export function getNextGuide(id: string): GuideId | undefined {
    const [top, sub] = splitGuide(id);
    if (!isTopGuide(top)) return undefined;
    const subs = subGuidesOf(top);
    // An unknown sub-guide reads as the top guide itself, so its next is the first sub-guide.
    const position = sub === undefined ? -1 : subs.indexOf(sub);
    if (position + 1 < subs.length) return `${top}/${subs[position + 1]}` as GuideId;
    return topGuides[topGuides.indexOf(top) + 1];
}

/** "toolbar/routing" → ["toolbar", "routing"]; "toolbar" → ["toolbar", undefined]. */
export function splitGuide(id: string): [string, string | undefined] {
    const slash = id.indexOf('/');
    return slash < 0 ? [id, undefined] : [id.slice(0, slash), id.slice(slash + 1)];
}
