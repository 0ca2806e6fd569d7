import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import en from '../locales/en.json';
import ca from '../locales/ca.json';
import fr from '../locales/fr.json';
import { i18n } from '../shell/i18n';
import { Tool } from '../tools/tool';
import { getToolGroupLabel, getToolShortLabel, primaryTools, toolList, toolListEntry, toolPanel } from './tool-list';
import ToolRail from './ToolRail.svelte';
import ToolPanel from './ToolPanel.svelte';
import { currentTool } from '../tools/tool';

const entry = (tool: Tool) => toolListEntry(tool)!;

describe('tool list', () => {
    beforeAll(() => i18n.init('en', en));

    it('lists the editing tools, then the planning tools, and no navigation', () => {
        expect(toolList.map(({ tool, group }) => `${group}:${Tool[tool]}`)).toEqual([
            'edit:ROUTING',
            'edit:WAYPOINT',
            'edit:SCISSORS',
            'edit:TIME',
            'edit:MERGE',
            'edit:EXTRACT',
            'edit:ELEVATION',
            'edit:REDUCE',
            'edit:CLEAN',
            'plan:AI_ASSISTANT',
            'plan:WEATHER',
            'plan:AVALANCHE',
            'plan:STAGES',
            'plan:COMPARE',
            'plan:MY_TRACKS',
            'plan:SHEET',
            'plan:PUBLISH',
            'plan:OFFLINE_MAPS',
        ]);
        expect(toolListEntry(Tool.NAVIGATION)).toBeUndefined();
        expect(primaryTools).toEqual([Tool.ROUTING, Tool.WAYPOINT, Tool.AI_ASSISTANT, Tool.WEATHER]);
    });

    it.each([
        [Tool.ROUTING, 'Plan or edit a route'],
        [Tool.ELEVATION, 'Request elevation data'],
        [Tool.CLEAN, 'Clean GPS points and points of interest with a rectangle selection'],
        [Tool.AI_ASSISTANT, 'AI assistant'],
        [Tool.WEATHER, 'Weather along the route'],
        [Tool.AVALANCHE, 'Avalanches and winter'],
        [Tool.SHEET, 'Route sheet (PDF)'],
        [Tool.PUBLISH, 'Share and publish'],
        [Tool.OFFLINE_MAPS, 'Offline maps'],
    ])('labels %s in English', (tool, label) => {
        expect(entry(tool).label()).toBe(label);
    });
});

describe('group and short labels', () => {
    afterAll(() => i18n.init('en', en));

    it.each([
        ['en', en, ['Edit', 'Plan', 'More', 'All tools'], ['Route', 'Points', 'AI', 'Offline', 'Weather']],
        ['ca', ca, ['Edita', 'Planifica', 'Més', 'Totes les eines'], ['Ruta', 'Punts', 'IA', 'Offline', 'Temps']],
        // Languages without their own rows take the English ones.
        ['fr', fr, ['Edit', 'Plan', 'More', 'All tools'], ['Route', 'Points', 'AI', 'Offline', 'Weather']],
    ])('in %s', (lang, dictionary, groups, shorts) => {
        i18n.init(lang, dictionary);
        expect((['edit', 'plan', 'more', 'all'] as const).map(getToolGroupLabel)).toEqual(groups);
        const tools = [Tool.ROUTING, Tool.WAYPOINT, Tool.AI_ASSISTANT, Tool.OFFLINE_MAPS, Tool.WEATHER];
        expect(tools.map((tool) => getToolShortLabel(entry(tool)))).toEqual(shorts);
    });

    it('falls back to the full label for a tool without a short one', () => {
        i18n.init('ca', ca);
        expect(getToolShortLabel(entry(Tool.SCISSORS))).toBe(ca.toolbar.scissors.tooltip);
        expect(entry(Tool.WEATHER).label()).toBe('El temps al llarg de la ruta');
    });
});

describe('tool rail and panel header', () => {
    const html = (body: string) => body.replace(/<!--.*?-->/g, '');
    beforeAll(() => i18n.init('en', en));
    afterAll(() => currentTool.set(null));

    it('shows a button for each listed tool in both groups, the open one pressed', () => {
        currentTool.set(Tool.SCISSORS);
        const body = html(render(ToolRail, {}).body);
        const buttons = [...body.matchAll(/data-tool-button="(\d+)"/g)].map((match) => Number(match[1]));
        expect(buttons).toEqual(toolList.map((entry) => entry.tool));
        expect(body).toMatch(/aria-label="Crop or split" aria-pressed="true"/);
        expect(body).toMatch(/aria-label="Plan or edit a route" aria-pressed="false"/);
        expect(body).toContain('data-tool-group="edit"');
        expect(body).toContain('data-tool-group="plan"');
    });

    it("heads the open tool's panel with its icon and label", () => {
        currentTool.set(Tool.REDUCE);
        expect(html(render(ToolPanel, {}).body)).toMatch(/data-tool-panel-label[^>]*>Reduce the number of GPS points</);
        currentTool.set(Tool.NAVIGATION);
        expect(html(render(ToolPanel, {}).body)).not.toContain('data-tool-panel-label');
    });

    it.each([
        [Tool.REDUCE, () => import('../tools/reduce/ReducePanel.svelte')],
        [Tool.NAVIGATION, () => import('../planner/navigation/NavigationPanel.svelte')],
    ])('loads the own panel of tool %s', async (tool, panel) => {
        expect((await toolPanel(tool)()).default).toBe((await panel()).default);
    });
});
