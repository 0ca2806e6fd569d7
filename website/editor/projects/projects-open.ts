// Whether the projects panel is open. Kept apart from the panel, so that the menu bar and the account
// menu can open it without loading the backend's client library.
import { writable } from 'svelte/store';

export const projectsOpen = writable(false);
