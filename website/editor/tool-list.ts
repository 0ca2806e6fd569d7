// Every tool of the editor is declared once here: its panel, and for the tools a control opens, its icon,
// label and group. The rail, the panel header, the narrow-screen bar and the panel's loading all read these
// records; the type check asks for one record per `Tool` member.
import type { Component } from 'svelte';
import Pencil from '@lucide/svelte/icons/pencil';
import MapPin from '@lucide/svelte/icons/map-pin';
import Scissors from '@lucide/svelte/icons/scissors';
import CalendarClock from '@lucide/svelte/icons/calendar-clock';
import Group from '@lucide/svelte/icons/group';
import Ungroup from '@lucide/svelte/icons/ungroup';
import MountainSnow from '@lucide/svelte/icons/mountain-snow';
import Funnel from '@lucide/svelte/icons/funnel';
import SquareDashedMousePointer from '@lucide/svelte/icons/square-dashed-mouse-pointer';
import Sparkles from '@lucide/svelte/icons/sparkles';
import CloudSun from '@lucide/svelte/icons/cloud-sun';
import Snowflake from '@lucide/svelte/icons/snowflake';
import Flag from '@lucide/svelte/icons/flag';
import GitCompare from '@lucide/svelte/icons/git-compare';
import Images from '@lucide/svelte/icons/images';
import FileText from '@lucide/svelte/icons/file-text';
import Send from '@lucide/svelte/icons/send';
import HardDriveDownload from '@lucide/svelte/icons/hard-drive-download';
import { i18n, type CatalogueKey } from '../shell/i18n';
import { aiAssistantMessage, avalancheMessage, planningMessage, shareMessage } from '../planner/messages';
import { offlineText } from '../tools/offline-maps/messages';
import { Tool } from '../tools/tool';

export type ToolGroup = 'edit' | 'plan';

type Labels = { en: string; ca?: string; es?: string };

/** The body the tool panel shows, loaded when the tool is first opened. */
type PanelLoader = () => Promise<{ default: Component }>;

interface ListedTool {
    icon: Component<{ size?: number | string }>;
    /** The label in the current language. */
    label: () => string;
    group: ToolGroup;
    /** The name on narrow bars, where the label is too long. */
    short?: Labels;
    /** Shown directly on the narrow-screen bar rather than under "More". */
    primary?: true;
    panel: PanelLoader;
}

/** A tool no control opens: it has a panel but no icon, label or place in the lists. */
interface UnlistedTool {
    group: null;
    panel: PanelLoader;
}

const catalogue = (key: CatalogueKey) => () => i18n._(key);

// In the order of the rail and the sheet.
const toolDeclarations: { readonly [Name in keyof typeof Tool]: ListedTool | UnlistedTool } = {
    ROUTING: {
        icon: Pencil,
        label: catalogue('toolbar.routing.tooltip'),
        group: 'edit',
        short: { en: 'Route', ca: 'Ruta', es: 'Ruta' },
        primary: true,
        panel: () => import('../tools/routing/panel/RoutingTool.svelte'),
    },
    WAYPOINT: {
        icon: MapPin,
        label: catalogue('toolbar.waypoint.tooltip'),
        group: 'edit',
        short: { en: 'Points', ca: 'Punts', es: 'Puntos' },
        primary: true,
        panel: () => import('../tools/waypoint/WaypointPanel.svelte'),
    },
    SCISSORS: {
        icon: Scissors,
        label: catalogue('toolbar.scissors.tooltip'),
        group: 'edit',
        panel: () => import('../tools/scissors/ScissorsPanel.svelte'),
    },
    TIME: {
        icon: CalendarClock,
        label: catalogue('toolbar.time.tooltip'),
        group: 'edit',
        panel: () => import('../tools/time/TimePanel.svelte'),
    },
    MERGE: {
        icon: Group,
        label: catalogue('toolbar.merge.tooltip'),
        group: 'edit',
        panel: () => import('../tools/merge/MergePanel.svelte'),
    },
    EXTRACT: {
        icon: Ungroup,
        label: catalogue('toolbar.extract.tooltip'),
        group: 'edit',
        panel: () => import('../tools/extract/ExtractPanel.svelte'),
    },
    ELEVATION: {
        icon: MountainSnow,
        label: catalogue('toolbar.elevation.button'),
        group: 'edit',
        panel: () => import('../tools/elevation/ElevationPanel.svelte'),
    },
    REDUCE: {
        icon: Funnel,
        label: catalogue('toolbar.reduce.tooltip'),
        group: 'edit',
        panel: () => import('../tools/reduce/ReducePanel.svelte'),
    },
    CLEAN: {
        icon: SquareDashedMousePointer,
        label: catalogue('toolbar.clean.tooltip'),
        group: 'edit',
        panel: () => import('../tools/clean/CleanPanel.svelte'),
    },
    AI_ASSISTANT: {
        icon: Sparkles,
        label: () => aiAssistantMessage('tooltip'),
        group: 'plan',
        short: { en: 'AI', ca: 'IA', es: 'IA' },
        primary: true,
        panel: () => import('../planner/assistant/AiAssistantPanel.svelte'),
    },
    WEATHER: {
        icon: CloudSun,
        label: () => planningMessage('weather.tooltip'),
        group: 'plan',
        short: { en: 'Weather', ca: 'Temps', es: 'Tiempo' },
        primary: true,
        panel: () => import('../planner/weather/WeatherPanel.svelte'),
    },
    AVALANCHE: {
        icon: Snowflake,
        label: () => avalancheMessage('tooltip'),
        group: 'plan',
        panel: () => import('../planner/avalanche/AvalanchePanel.svelte'),
    },
    STAGES: {
        icon: Flag,
        label: () => planningMessage('stages.tooltip'),
        group: 'plan',
        panel: () => import('../planner/stages/StagesPanel.svelte'),
    },
    COMPARE: {
        icon: GitCompare,
        label: () => planningMessage('compare.tooltip'),
        group: 'plan',
        panel: () => import('../planner/compare/ComparePanel.svelte'),
    },
    MY_TRACKS: {
        icon: Images,
        label: () => planningMessage('mytracks.tooltip'),
        group: 'plan',
        panel: () => import('../planner/my-tracks/MyTracksPanel.svelte'),
    },
    SHEET: {
        icon: FileText,
        label: () => planningMessage('sheet.tooltip'),
        group: 'plan',
        panel: () => import('../planner/sheet/RouteSheetPanel.svelte'),
    },
    PUBLISH: {
        icon: Send,
        label: () => shareMessage('tooltip'),
        group: 'plan',
        panel: () => import('../planner/publish/PublishPanel.svelte'),
    },
    OFFLINE_MAPS: {
        icon: HardDriveDownload,
        label: () => offlineText('tooltip'),
        group: 'plan',
        short: { en: 'Offline', ca: 'Offline', es: 'Offline' },
        panel: () => import('../tools/offline-maps/OfflineMapsPanel.svelte'),
    },
    NAVIGATION: { group: null, panel: () => import('../planner/navigation/NavigationPanel.svelte') },
};

const declared = (Object.keys(toolDeclarations) as (keyof typeof Tool)[]).map((name) => ({
    tool: Tool[name],
    ...toolDeclarations[name],
}));

/** The panel body of a tool, loaded on first use. */
export function toolPanel(tool: Tool): PanelLoader {
    return toolDeclarations[Tool[tool] as keyof typeof Tool].panel;
}

export type ToolListEntry = ListedTool & { tool: Tool };

export const toolList: readonly ToolListEntry[] = declared.filter(
    (entry): entry is ToolListEntry => entry.group !== null,
);

export const toolGroups: readonly ToolGroup[] = ['edit', 'plan'];

/** The tools the narrow-screen bar shows directly. */
export const primaryTools: readonly Tool[] = toolList.filter((entry) => entry.primary).map((entry) => entry.tool);

export function toolListEntry(tool: Tool | null): ToolListEntry | undefined {
    return toolList.find((entry) => entry.tool === tool);
}

function inLanguage(labels: Labels): string {
    const lang = i18n.lang;
    return (lang === 'ca' || lang === 'es' ? labels[lang] : undefined) ?? labels.en;
}

const groupLabels: Record<'edit' | 'plan' | 'more' | 'all', Labels> = {
    edit: { en: 'Edit', ca: 'Edita', es: 'Edita' },
    plan: { en: 'Plan', ca: 'Planifica', es: 'Planifica' },
    more: { en: 'More', ca: 'Més', es: 'Más' },
    all: { en: 'All tools', ca: 'Totes les eines', es: 'Todas las herramientas' },
};

export type ToolGroupLabelKey = keyof typeof groupLabels;

export function getToolGroupLabel(key: ToolGroupLabelKey): string {
    return inLanguage(groupLabels[key]);
}

/** The short name of a tool for narrow bars; the full label where there is none. */
export function getToolShortLabel(entry: ToolListEntry): string {
    return entry.short ? inLanguage(entry.short) : entry.label();
}
