// The panel's pieces that need no page: days, the last-request rule, the day's data, map lines, labels,
// the slope switch, and the offline download's use of the bulletins.
import { describe, expect, it, vi } from 'vitest';
import { localDate, routePoint, sceneLevel } from '../../../tests/services/generators/avalanche.js';
import { preloadAvalancheBulletins } from '../../map/ports/avalanche';
import { avalancheMessage, type AvalancheMessage } from '../messages';
import { conditionsPoints, highestSample, loadDayData } from './day-data';
import { dayChoices, LatestRequest, weekdayName } from './days';
import { kmRanges, problemLabel } from './labels';
import { stretchLines } from './layers';
import { withSlopeOverlay } from './slope-overlay';
import type { AvalancheSample, AvalancheZone } from './terrain-analysis';
import { useFixtureServer } from './test/services';
import './index';

const at = (km: number, zone: AvalancheZone, elevation?: number): AvalancheSample => ({
    ...routePoint(km * 1000),
    km,
    index: 0,
    elevation,
    slope: zone === 'nodata' ? undefined : 10,
    aspect: zone === 'nodata' ? undefined : 0,
    zone,
});

describe('days', () => {
    it('offers today, tomorrow and the day after as local dates, across a month end', () => {
        expect(dayChoices(new Date(2026, 0, 30, 23, 59))).toEqual(['2026-01-30', '2026-01-31', '2026-02-01']);
        expect(dayChoices(new Date(2026, 11, 31, 0, 0))).toEqual(['2026-12-31', '2027-01-01', '2027-01-02']);
    });

    it.each([
        ['2026-12-17', 'en', 'Thursday'],
        ['2026-12-17', 'ca', 'Dijous'],
        ['2026-12-17', 'es', 'Jueves'],
        ['2026-12-17', 'pt-BR', 'Quinta-feira'],
    ])('%s in %s is %s', (date, lang, name) => {
        expect(weekdayName(date, lang)).toBe(name);
    });

    it('a request is current until the next is taken or the panel closes', () => {
        const requests = new LatestRequest();
        const first = requests.take();
        expect(first()).toBe(true);
        const second = requests.take();
        expect([first(), second()]).toEqual([false, true]);
        requests.cancel();
        expect(second()).toBe(false);
    });
});

describe("the day's data", () => {
    const fixture = useFixtureServer();

    const samples = [
        at(0, 'safe', 1500),
        at(1, 'steep', 1700),
        at(2, 'safe', 2000),
        at(3, 'nodata', 2000),
        at(4, 'nodata'),
    ];

    it('asks the conditions at the start, the first highest sample and the end', () => {
        expect(highestSample(samples)).toBe(samples[2]);
        expect(conditionsPoints(samples).map((p) => [p.label, p.elevation])).toEqual([
            ['start', 1500],
            ['highest', 2000],
            ['end', undefined],
        ]);
        // Without any elevation the start stands for the highest point.
        const [start, highest] = conditionsPoints([at(0, 'nodata'), at(1, 'nodata')]);
        expect([highest.label, highest.lat, highest.elevation]).toEqual(['highest', start.lat, undefined]);
    });

    it('loads bulletins and conditions; no forecast for the day is not a failure, a failing service is', async () => {
        const day = [0, 1, 2].map((o) => localDate(o)).find((d) => sceneLevel(d) !== undefined)!;
        const loaded = await loadDayData(samples, day, 'en');
        expect(loaded.lookup?.regions.map((r) => r.regionID)).toEqual(['ES-CT-L-04']);
        expect(loaded.conditions?.points.map((p) => p.label)).toEqual(['start', 'highest', 'end']);
        expect(loaded.conditionsFailed).toBe(false);

        expect(await loadDayData(samples, localDate(9), 'en')).toMatchObject({
            conditions: undefined,
            conditionsFailed: false,
        });
        const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
        fixture.services.fail('/avalanche/v1', '500');
        const failing = await loadDayData(samples.slice(1), day, 'en');
        expect(failing).toMatchObject({ conditions: undefined, conditionsFailed: true });
        expect(errors).toHaveBeenCalled();
    });

    it("the offline download keeps the bulletins through the map's port", async () => {
        await preloadAvalancheBulletins([0.85, 42.65, 0.95, 42.75], [localDate(0), localDate(1)], 'es');
        const asked = fixture.services.requests.map((r) => r.url);
        for (const day of [localDate(0), localDate(1)]) {
            for (const region of ['ES-CT', 'ES-CT-L', 'FR']) {
                expect(asked).toContain(`/avalanche/eaws_bulletins/${day}/${day}-${region}.es.json`);
            }
        }
    });
});

describe('what the panel draws and writes', () => {
    it('draws a line to every sample that is not safe, in the colour of its zone', () => {
        const lines = stretchLines([
            at(0, 'safe'),
            at(0.05, 'steep'),
            at(0.1, 'safe'),
            at(0.15, 'runout'),
            at(0.2, 'nodata'),
        ]);
        expect(lines.features.map((f) => f.properties.color)).toEqual(['#dc2626', '#f97316', '#6b7280']);
        expect(lines.features[0].geometry.coordinates).toEqual([
            [routePoint(0).lon, routePoint(0).lat],
            [routePoint(50).lon, routePoint(50).lat],
        ]);
    });

    it('labels problems from the table, else from their type; writes km ranges', () => {
        const text = (key: AvalancheMessage) => avalancheMessage(key, undefined, 'ca');
        expect(problemLabel('wind_slab', text)).toBe('Placa de vent');
        expect(problemLabel('glide_cracks_new', text)).toBe('glide cracks new');
        expect(
            kmRanges([
                [0.04, 0.96],
                [3.2, 3.2],
            ]),
        ).toBe('0.0–1.0, 3.2');
    });

    it('switches the slope overlay in a copy of the stored tree', () => {
        const stored = { overlays: { world: { slopeAngle: false, cyclOSMlite: true }, countries: {} } };
        const on = withSlopeOverlay(stored, true);
        expect(on).toEqual({ overlays: { world: { slopeAngle: true, cyclOSMlite: true }, countries: {} } });
        expect(stored.overlays.world.slopeAngle).toBe(false);
        expect(withSlopeOverlay(undefined, true)).toEqual({ overlays: { world: { slopeAngle: true } } });
    });
});
