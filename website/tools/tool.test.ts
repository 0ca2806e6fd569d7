import { afterAll, describe, expect, it, vi } from 'vitest';
import { watchPage } from '../shell/analytics/page-events';
import { currentToolName } from '../shell/ports/tool';
import { currentTool, Tool } from './tool';

describe('the open tool in usage events', () => {
    afterAll(() => vi.unstubAllGlobals());

    it('records "tool.open" with the tool the editor opens', () => {
        vi.stubGlobal('document', new EventTarget());
        vi.stubGlobal('window', new EventTarget());
        const tracked: [string, Record<string, unknown>][] = [];
        watchPage(
            { track: (name, props = {}) => void tracked.push([name, props]), flush: async () => undefined },
            { supportLink: '', currentTool: currentToolName, onAuthStateChange: () => undefined },
        );
        currentTool.set(Tool.ROUTING);
        currentTool.set(null);
        currentTool.set(Tool.OFFLINE_MAPS);
        currentTool.set(Tool.AI_ASSISTANT);
        expect(tracked).toEqual([
            ['tool.open', { tool: 'routing' }],
            ['tool.open', { tool: 'offline_maps' }],
            ['tool.open', { tool: 'ai_assistant' }],
        ]);
    });
});
