// The reference of the load benchmark: a module with a store and nothing of the account module.
import { writable } from 'svelte/store';

Object.assign(window, { loaded: performance.now(), store: writable(0) });
