// The tools of the rail, the panel header and the narrow-screen bar: icon, label and group of each.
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
import { i18n } from '../shell/i18n';
import { aiAssistantMessage, avalancheMessage, planningMessage, shareMessage } from '../planner/messages';
import { offlineText } from '../tools/offline-maps/messages';
import { Tool } from '../tools/tool';

export type ToolGroup = 'edit' | 'plan';

export interface ToolListEntry {
    tool: Tool;
    icon: Component<{ size?: number | string }>;
    /** The label in the current language. */
    label: () => string;
    group: ToolGroup;
}

const catalogue = (key: string) => () => i18n._(key);

export const toolList: readonly ToolListEntry[] = [
    { tool: Tool.ROUTING, icon: Pencil, label: catalogue('toolbar.routing.tooltip'), group: 'edit' },
    { tool: Tool.WAYPOINT, icon: MapPin, label: catalogue('toolbar.waypoint.tooltip'), group: 'edit' },
    { tool: Tool.SCISSORS, icon: Scissors, label: catalogue('toolbar.scissors.tooltip'), group: 'edit' },
    { tool: Tool.TIME, icon: CalendarClock, label: catalogue('toolbar.time.tooltip'), group: 'edit' },
    { tool: Tool.MERGE, icon: Group, label: catalogue('toolbar.merge.tooltip'), group: 'edit' },
    { tool: Tool.EXTRACT, icon: Ungroup, label: catalogue('toolbar.extract.tooltip'), group: 'edit' },
    { tool: Tool.ELEVATION, icon: MountainSnow, label: catalogue('toolbar.elevation.button'), group: 'edit' },
    { tool: Tool.REDUCE, icon: Funnel, label: catalogue('toolbar.reduce.tooltip'), group: 'edit' },
    { tool: Tool.CLEAN, icon: SquareDashedMousePointer, label: catalogue('toolbar.clean.tooltip'), group: 'edit' },
    { tool: Tool.AI_ASSISTANT, icon: Sparkles, label: () => aiAssistantMessage('tooltip'), group: 'plan' },
    { tool: Tool.WEATHER, icon: CloudSun, label: () => planningMessage('weather.tooltip'), group: 'plan' },
    { tool: Tool.AVALANCHE, icon: Snowflake, label: () => avalancheMessage('tooltip'), group: 'plan' },
    { tool: Tool.STAGES, icon: Flag, label: () => planningMessage('stages.tooltip'), group: 'plan' },
    { tool: Tool.COMPARE, icon: GitCompare, label: () => planningMessage('compare.tooltip'), group: 'plan' },
    { tool: Tool.MY_TRACKS, icon: Images, label: () => planningMessage('mytracks.tooltip'), group: 'plan' },
    { tool: Tool.SHEET, icon: FileText, label: () => planningMessage('sheet.tooltip'), group: 'plan' },
    { tool: Tool.PUBLISH, icon: Send, label: () => shareMessage('tooltip'), group: 'plan' },
    { tool: Tool.OFFLINE_MAPS, icon: HardDriveDownload, label: () => offlineText('tooltip'), group: 'plan' },
];

export const toolGroups: readonly ToolGroup[] = ['edit', 'plan'];

/** The tools the narrow-screen bar shows directly. */
export const primaryTools: readonly Tool[] = [Tool.ROUTING, Tool.WAYPOINT, Tool.AI_ASSISTANT, Tool.WEATHER];

export function toolListEntry(tool: Tool | null): ToolListEntry | undefined {
    return toolList.find((entry) => entry.tool === tool);
}

type Labels = { en: string; ca?: string; es?: string };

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

const shortLabels: Partial<Record<Tool, Labels>> = {
    [Tool.ROUTING]: { en: 'Route', ca: 'Ruta', es: 'Ruta' },
    [Tool.WAYPOINT]: { en: 'Points', ca: 'Punts', es: 'Puntos' },
    [Tool.AI_ASSISTANT]: { en: 'AI', ca: 'IA', es: 'IA' },
    [Tool.OFFLINE_MAPS]: { en: 'Offline', ca: 'Offline', es: 'Offline' },
    [Tool.WEATHER]: { en: 'Weather', ca: 'Temps', es: 'Tiempo' },
};

/** The short name of a tool for narrow bars; the full label where there is none. */
export function getToolShortLabel(entry: ToolListEntry): string {
    const labels = shortLabels[entry.tool];
    return labels ? inLanguage(labels) : entry.label();
}
