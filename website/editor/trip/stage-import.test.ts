import { describe, expect, it } from 'vitest';
import { plannedStageRows } from './stage-import';

describe('planned stages as rows', () => {
    it('numbers them from 1, rounds their figures and leaves at 08:00', () => {
        const planned = [
            { startKm: 0, endKm: 42.349, km: 42.349, gain: 811.6, loss: 402.4, hours: 3.14159 },
            { startKm: 42.349, endKm: 90.05, km: 47.701, gain: 0.4, loss: 1200.5, hours: 4.005 },
        ];
        expect(plannedStageRows('p1', planned, 'Etapa')).toEqual([
            {
                project_id: 'p1',
                position: 1,
                title: 'Etapa 1',
                start_km: 0,
                end_km: 42.3,
                distance_km: 42.3,
                gain_m: 812,
                loss_m: 402,
                moving_hours: 3.14,
                start_time: '08:00',
            },
            {
                project_id: 'p1',
                position: 2,
                title: 'Etapa 2',
                start_km: 42.3,
                end_km: 90.1,
                distance_km: 47.7,
                gain_m: 0,
                loss_m: 1201,
                moving_hours: 4.01,
                start_time: '08:00',
            },
        ]);
    });
});
