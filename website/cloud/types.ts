// The backend's records as the document reads and writes them. Identifiers are UUID texts, timestamps ISO
// texts, and a missing value is null.

export type ProjectRole = 'owner' | 'editor' | 'viewer';

export interface Project {
    id: string;
    name: string;
    description: string | null;
    is_template: boolean;
    created_by: string;
    updated_at: string;
    /** The current user's role; null for a template the user is not a member of. */
    role: ProjectRole | null;
}

export interface ProjectMember {
    user_id: string;
    role: ProjectRole;
    display_name: string | null;
    avatar_url: string | null;
}

export interface ProjectInvitation {
    id: string;
    email: string;
    role: ProjectRole;
}

/** [west, south, east, north] in degrees. */
export type BBox = [number, number, number, number];

/** What a route's file measures, written beside it. */
export interface RouteFacts {
    distance_km?: number;
    gain_m?: number;
    loss_m?: number;
    bbox?: BBox;
}

export interface CloudRoute {
    id: string;
    name: string;
    gpx_path: string;
    distance_km: number | null;
    gain_m: number | null;
    loss_m: number | null;
    bbox: BBox | null;
    updated_at: string;
    variant_of: string | null;
    variant_reason: string | null;
}

/** The trip planner's tables; their rows are read and written whole. */
export type TripTable = 'stages' | 'stops' | 'budget_items' | 'checklist_items' | 'documents' | 'journal_entries';

export type TripRow = { id: string; project_id: string } & Record<string, unknown>;
