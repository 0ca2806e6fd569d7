import type { Component } from 'svelte';
import CalendarClock from '@lucide/svelte/icons/calendar-clock';
import CircleUser from '@lucide/svelte/icons/circle-user';
import CloudSun from '@lucide/svelte/icons/cloud-sun';
import File from '@lucide/svelte/icons/file';
import FilePen from '@lucide/svelte/icons/file-pen';
import FileText from '@lucide/svelte/icons/file-text';
import Flag from '@lucide/svelte/icons/flag';
import Funnel from '@lucide/svelte/icons/funnel';
import GitCompare from '@lucide/svelte/icons/git-compare';
import Group from '@lucide/svelte/icons/group';
import Images from '@lucide/svelte/icons/images';
import Luggage from '@lucide/svelte/icons/luggage';
import MapPin from '@lucide/svelte/icons/map-pin';
import MountainSnow from '@lucide/svelte/icons/mountain-snow';
import Pencil from '@lucide/svelte/icons/pencil';
import Scissors from '@lucide/svelte/icons/scissors';
import Send from '@lucide/svelte/icons/send';
import Settings from '@lucide/svelte/icons/settings';
import Snowflake from '@lucide/svelte/icons/snowflake';
import Sparkles from '@lucide/svelte/icons/sparkles';
import SquareDashedMousePointer from '@lucide/svelte/icons/square-dashed-mouse-pointer';
import Ungroup from '@lucide/svelte/icons/ungroup';
import Users from '@lucide/svelte/icons/users';
import View from '@lucide/svelte/icons/view';
import WifiOff from '@lucide/svelte/icons/wifi-off';

import type { SubGuide, TopGuide } from './guide-tree';

/** Top-level guides carry emoji text, sub-guides an interface icon. */
export const guideIcons: Record<TopGuide, string> & Record<SubGuide, Component> = {
    'getting-started': '🚀',
    menu: '📂 ⚙️',
    'menu/file': File,
    'menu/edit': FilePen,
    'menu/view': View,
    'menu/settings': Settings,
    'files-and-stats': '🗂 📈',
    toolbar: '🧰',
    'toolbar/routing': Pencil,
    'toolbar/poi': MapPin,
    'toolbar/scissors': Scissors,
    'toolbar/time': CalendarClock,
    'toolbar/merge': Group,
    'toolbar/extract': Ungroup,
    'toolbar/elevation': MountainSnow,
    'toolbar/minify': Funnel,
    'toolbar/clean': SquareDashedMousePointer,
    planner: '🧭',
    'planner/ai': Sparkles,
    'planner/weather': CloudSun,
    'planner/avalanche': Snowflake,
    'planner/stages': Flag,
    'planner/compare': GitCompare,
    'planner/my-tracks': Images,
    'planner/sheet': FileText,
    'planner/publish': Send,
    projects: '👥',
    'projects/account': CircleUser,
    'projects/sharing': Users,
    'projects/trip': Luggage,
    'projects/offline': WifiOff,
    'map-controls': '🗺',
    gpx: '💾',
    integration: '{ 👩💻 }',
    faq: '🔮',
};
