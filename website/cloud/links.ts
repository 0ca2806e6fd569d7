// Which open editor files came from, or were saved to, which cloud route. Kept for this run only: files
// restored from the local database after a restart carry no link.
import { writable } from 'svelte/store';

export interface CloudLink {
    projectId: string;
    routeId: string;
}

export const cloudLinks = writable<ReadonlyMap<string, CloudLink>>(new Map());

export function linkFile(fileId: string, link: CloudLink): void {
    cloudLinks.update((links) => new Map(links).set(fileId, link));
}

export function unlinkRoute(routeId: string): void {
    cloudLinks.update((links) => new Map([...links].filter(([, link]) => link.routeId !== routeId)));
}
