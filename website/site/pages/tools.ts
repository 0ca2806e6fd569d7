// The tool landing pages: one record per tool, in the order the tools index shows them.
import { defineMessages, featureMessage, type MessageKey } from '../../shell/featureMessages';
import { inLanguage, type FaqPair, type Localized } from './localized';
import { toolContentCa } from './tool-content-ca';
import { toolContentEn } from './tool-content-en';
import { toolContentEs } from './tool-content-es';

export const toolSlugs = [
    'merge-gpx-files',
    'split-gpx',
    'reverse-gpx',
    'add-elevation-gpx',
    'route-planner',
    'split-route-into-stages',
    'weather-along-route',
    'send-route-to-garmin',
    'slope-angle-map',
    'ai-route-planner',
] as const;

export type ToolSlug = (typeof toolSlugs)[number];

export type ToolIconName =
    | 'Group'
    | 'Scissors'
    | 'ArrowLeftRight'
    | 'MountainSnow'
    | 'Route'
    | 'Flag'
    | 'CloudSun'
    | 'Send'
    | 'Snowflake'
    | 'Sparkles';

export interface ToolContent {
    /** Document title, before " | Tramvale". */
    title: string;
    description: string;
    h1: string;
    intro: string;
    steps: [string, string, string];
    points: string[];
    faq: FaqPair[];
}

export interface ToolPage {
    slug: ToolSlug;
    /** Share image key of the page. */
    og: string;
    icon: ToolIconName;
    /** The help guide of the tool. */
    help: string;
    content: Localized<ToolContent>;
}

const record = (slug: ToolSlug, og: string, icon: ToolIconName, help: string): ToolPage => ({
    slug,
    og,
    icon,
    help,
    content: { en: toolContentEn[slug], ca: toolContentCa[slug], es: toolContentEs[slug] },
});

export const toolPages: readonly ToolPage[] = [
    record('merge-gpx-files', 'editor', 'Group', '/help/toolbar/merge'),
    record('split-gpx', 'editor', 'Scissors', '/help/toolbar/scissors'),
    record('reverse-gpx', 'editor', 'ArrowLeftRight', '/help/toolbar/routing'),
    record('add-elevation-gpx', 'editor', 'MountainSnow', '/help/toolbar/elevation'),
    record('route-planner', 'planner', 'Route', '/help/toolbar/routing'),
    record('split-route-into-stages', 'planner', 'Flag', '/help/planner/stages'),
    record('weather-along-route', 'planner', 'CloudSun', '/help/planner/weather'),
    record('send-route-to-garmin', 'editor', 'Send', '/help/planner/publish'),
    record('slope-angle-map', 'winter', 'Snowflake', '/help/planner/avalanche'),
    record('ai-route-planner', 'ai', 'Sparkles', '/help/planner/ai'),
];

export function findToolPage(slug: string): ToolPage | undefined {
    return toolPages.find((page) => page.slug === slug);
}

export function toolContent(page: ToolPage, lang: string): ToolContent {
    return inLanguage(page.content, lang);
}

export const toolMessages = defineMessages({
    en: {
        index_title: 'Free GPX tools',
        index_description:
            'Free tools to merge, split, reverse and correct GPX files, plan routes, split them into stages and check the weather and slopes along the way.',
        index_h1: 'GPX tools',
        index_intro:
            'Everything Tramvale does with your tracks and routes, one tool at a time. Each tool works on the files you open in the editor and keeps them on your device, and every change can be undone.',
        how: 'How it works',
        features: 'What it does',
        faq: 'Frequently asked questions',
        open: 'Open the editor',
        help: 'Read the guide',
        more: 'More tools',
        all: 'All tools',
    },
    ca: {
        index_title: 'Eines GPX gratuïtes',
        index_description:
            'Eines gratuïtes per unir, dividir, invertir i corregir fitxers GPX, planificar rutes, dividir-les en etapes i consultar el temps i els pendents del camí.',
        index_h1: 'Eines GPX',
        index_intro:
            "Tot el que Tramvale fa amb els teus tracks i rutes, eina per eina. Cada eina treballa amb els fitxers que obres a l'editor i els guarda al teu dispositiu, i cada canvi es pot desfer.",
        how: 'Com funciona',
        features: 'Què fa',
        faq: 'Preguntes freqüents',
        open: "Obre l'editor",
        help: 'Llegeix la guia',
        more: 'Més eines',
        all: 'Totes les eines',
    },
    es: {
        index_title: 'Herramientas GPX gratis',
        index_description:
            'Herramientas gratuitas para unir, dividir, invertir y corregir archivos GPX, planificar rutas, dividirlas en etapas y consultar el tiempo y las pendientes del camino.',
        index_h1: 'Herramientas GPX',
        index_intro:
            'Todo lo que Tramvale hace con tus tracks y rutas, herramienta por herramienta. Cada herramienta trabaja con los archivos que abres en el editor y los guarda en tu dispositivo, y cada cambio se puede deshacer.',
        how: 'Cómo funciona',
        features: 'Qué hace',
        faq: 'Preguntas frecuentes',
        open: 'Abrir el editor',
        help: 'Leer la guía',
        more: 'Más herramientas',
        all: 'Todas las herramientas',
    },
});

export type ToolMessage = MessageKey<typeof toolMessages>;

export function toolText(lang: string, key: ToolMessage): string {
    return featureMessage(toolMessages, key, undefined, lang);
}
