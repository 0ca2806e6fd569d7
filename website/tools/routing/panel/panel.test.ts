import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import { ListFileItem, ListWaypointsItem } from 'gpx';
import en from '../../../locales/en.json';
import { i18n } from '../../../shell/i18n';
import { appSettings } from '../../../store/settings/app-settings';
import { selection } from '../../../store/selection/selection';
import RoutingPanel from './RoutingPanel.svelte';

const html = (props: Record<string, unknown> = {}) => render(RoutingPanel, { props }).body.replace(/<!--.*?-->/g, '');
const disabledButtons = (body: string) => body.match(/aria-disabled="true"/g)?.length ?? 0;

beforeAll(() => i18n.init('en', en));
afterEach(() => {
    selection.set([]);
    appSettings.routing.set(true);
});

describe('routing panel', () => {
    it('with only waypoints selected, disables the route buttons and asks for a trace', () => {
        selection.set([new ListWaypointsItem('gpx-0')]);
        const body = html();
        expect(disabledButtons(body)).toBe(3);
        expect(body).toContain('Select a trace to use the routing tool');
    });

    it('with a file selected, offers the route buttons and explains the drawing', () => {
        selection.set([new ListFileItem('gpx-0')]);
        const body = html();
        expect(disabledButtons(body)).toBe(0);
        expect(body).toContain('Click on the map to add a new anchor point');
        expect(body).toMatch(/href="\/help\/toolbar\/routing"/);
    });

    it('shows the activity and private roads only while routing is on', () => {
        expect(html()).toContain('data-routing-activity');
        expect(html()).toContain('Allow private roads');
        appSettings.routing.set(false);
        expect(html()).not.toContain('data-routing-activity');
        expect(html()).not.toContain('Allow private roads');
    });

    it('lists the activities in the order of the routing profiles', () => {
        const options = [...html().matchAll(/<option value="([a-z_]+)"/g)].map((match) => match[1]);
        expect(options).toEqual([
            'bike',
            'racing_bike',
            'gravel_bike',
            'mountain_bike',
            'foot',
            'motorcycle',
            'water',
            'railway',
        ]);
    });

    it('minimized, it is only the restore button', () => {
        const body = html({ minimized: true });
        expect(body).toContain('data-routing-restore');
        expect(body).not.toContain('data-routing-panel');
        expect(html({ minimized: true, minimizable: false })).toContain('data-routing-panel');
    });
});
