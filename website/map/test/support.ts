// Shared set-up of the map's node tests: a fresh offline store per test and the loopback fixture server.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { startServices, type Services } from 'services';
import { resetOfflineStoreConnection } from '../offline/store';

export function freshOfflineStore(): void {
    resetOfflineStoreConnection();
    globalThis.indexedDB = new IDBFactory();
}

export { startServices, type Services };
