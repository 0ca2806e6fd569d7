import Group from '@lucide/svelte/icons/group';
import Scissors from '@lucide/svelte/icons/scissors';
import ArrowLeftRight from '@lucide/svelte/icons/arrow-left-right';
import MountainSnow from '@lucide/svelte/icons/mountain-snow';
import Route from '@lucide/svelte/icons/route';
import Flag from '@lucide/svelte/icons/flag';
import CloudSun from '@lucide/svelte/icons/cloud-sun';
import Send from '@lucide/svelte/icons/send';
import Snowflake from '@lucide/svelte/icons/snowflake';
import Sparkles from '@lucide/svelte/icons/sparkles';
import type { ToolIconName } from './tools';

export const toolIcons: Record<ToolIconName, typeof Group> = {
    Group,
    Scissors,
    ArrowLeftRight,
    MountainSnow,
    Route,
    Flag,
    CloudSun,
    Send,
    Snowflake,
    Sparkles,
};
