import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { render } from 'svelte/server';
import en from '../locales/en.json';
import { writable } from 'svelte/store';
import { i18n } from './i18n';
import UnitValue from './UnitValue.svelte';
import type { DistanceUnits, VelocityUnits } from './units';

type Props = {
    type: 'distance' | 'elevation' | 'speed' | 'time';
    value: number;
    showUnits?: boolean;
    decimals?: number;
    class?: string;
};
const unitStores = {
    distanceUnits: writable<DistanceUnits>('metric'),
    velocityUnits: writable<VelocityUnits>('speed'),
    temperatureUnits: writable<'celsius' | 'fahrenheit'>('celsius'),
};
const shown = (props: Props) =>
    render(UnitValue, { props: { ...props, units: unitStores } }).body.replace(/<!--.*?-->/g, '');

beforeAll(() => i18n.init('en', en));
afterEach(() => {
    unitStores.distanceUnits.set('metric');
    unitStores.velocityUnits.set('speed');
});

describe('UnitValue', () => {
    it.each([
        ['metric', 'speed', { type: 'distance', value: 10 }, '10.00 km'],
        ['imperial', 'speed', { type: 'distance', value: 10 }, '6.21 mi'],
        ['nautical', 'speed', { type: 'distance', value: 10, decimals: 1 }, '5.4 nm'],
        ['imperial', 'speed', { type: 'elevation', value: 1000 }, '3281 ft'],
        ['nautical', 'speed', { type: 'elevation', value: 1000 }, '1000 m'],
        ['metric', 'speed', { type: 'speed', value: 12 }, '12.00 km/h'],
        ['imperial', 'pace', { type: 'speed', value: 12 }, '08:03 min/mi'],
        ['metric', 'pace', { type: 'speed', value: 0 }, '00:00 min/km'],
        ['metric', 'speed', { type: 'time', value: 3725 }, '01:02:05'],
        ['metric', 'speed', { type: 'distance', value: 1.234, showUnits: false }, '1.23'],
        ['metric', 'speed', { type: 'elevation', value: -0.2 }, '0 m'],
    ] as ['metric' | 'imperial' | 'nautical', 'speed' | 'pace', Props, string][])(
        'in %s with %s shows %j as %s',
        (distance, velocity, props, expected) => {
            unitStores.distanceUnits.set(distance);
            unitStores.velocityUnits.set(velocity);
            expect(shown(props)).toBe(`<span>${expected}</span>`);
        },
    );

    it('carries the given class', () => {
        expect(shown({ type: 'time', value: 5, class: 'tabular-nums' })).toBe(
            '<span class="tabular-nums">00:05</span>',
        );
    });
});
