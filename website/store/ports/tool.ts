// Opening a tool panel from the store (a new file opens the routing tool). The editor's tool store installs
// itself with `provideToolOpener`; until then opening a tool does nothing.

export type ToolName = 'routing';

export type ToolOpener = (tool: ToolName) => void;

let implementation: ToolOpener = () => {};

export function provideToolOpener(opener: ToolOpener): void {
    implementation = opener;
}

export function openTool(tool: ToolName): void {
    implementation(tool);
}
