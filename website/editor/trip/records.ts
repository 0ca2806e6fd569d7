// Rows of the trip planner's tables as the tabs read them; a missing value is null.
import type { TripRow } from '../../cloud/types';

export const STOP_KINDS = ['rest', 'meal', 'visit', 'overnight', 'other'] as const;
export type StopKind = (typeof STOP_KINDS)[number];

export const BUDGET_CATEGORIES = [
    'accommodation',
    'food',
    'fuel',
    'tolls',
    'transport',
    'activities',
    'gear',
    'other',
] as const;
export type BudgetCategory = (typeof BUDGET_CATEGORIES)[number];

export const BUILT_IN_LISTS = ['gear', 'luggage', 'documents', 'bookings', 'tasks'] as const;

export interface TripStage extends TripRow {
    /** 1-based. */
    position: number;
    title: string | null;
    /** Calendar date "YYYY-MM-DD". */
    day: string | null;
    /** "HH:MM", possibly followed by seconds. */
    start_time: string | null;
    start_km: number | null;
    end_km: number | null;
    distance_km: number | null;
    gain_m: number | null;
    loss_m: number | null;
    moving_hours: number | null;
    notes: string | null;
}

export interface TripStop extends TripRow {
    stage_id: string;
    kind: StopKind;
    name: string | null;
    duration_min: number | null;
}

export interface BudgetItem extends TripRow {
    category: BudgetCategory;
    label: string | null;
    planned_amount: number | null;
    actual_amount: number | null;
    /** A user id. */
    paid_by: string | null;
}

export interface ChecklistItem extends TripRow {
    list_name: string;
    label: string;
    /** 1-based within the list. */
    position: number;
    done: boolean;
    /** A user id. */
    assignee: string | null;
}

export interface TripDocument extends TripRow {
    /** Null: the whole trip. */
    stage_id: string | null;
    name: string;
    storage_path: string;
    mime_type: string | null;
    size_bytes: number | null;
    created_at: string;
}

export interface JournalEntry extends TripRow {
    stage_id: string | null;
    /** Calendar date "YYYY-MM-DD". */
    day: string | null;
    /** Empty when the entry has only photos. */
    text: string | null;
    photo_paths: string[];
    /** A route id. */
    actual_route_id: string | null;
    /** A user id, filled by the backend. */
    author: string | null;
    created_at: string;
}
