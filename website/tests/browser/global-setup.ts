import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';
import { startStaticServer } from '../../serve/static-server.js';

declare module 'vitest' {
    export interface ProvidedContext {
        siteUrl: string;
        desktopUrl: string;
        navigationUrl: string;
    }
}

const folder = (name: string) => fileURLToPath(new URL(`../../${name}`, import.meta.url));

// Serves both builds for the whole run; the tier script builds them first.
export default async function setup(project: TestProject) {
    const closers: (() => Promise<void>)[] = [];
    for (const [key, name] of [
        ['siteUrl', 'build'],
        ['desktopUrl', 'build-desktop'],
        ['navigationUrl', 'build-navigation'],
    ] as const) {
        if (!existsSync(folder(name))) throw new Error(`website/${name} is missing: build the website first`);
        const server = await startStaticServer({ root: folder(name) });
        project.provide(key, server.url);
        closers.push(server.close);
    }
    return async () => {
        await Promise.all(closers.map((close) => close()));
    };
}
