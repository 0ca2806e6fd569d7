// A hook through which full-screen panels could answer a hardware back button. No platform of this build
// has one: registering does nothing.
export const closePriority = { panel: 50, list: 40 } as const;

export function registerCloseHandler(_onClose: () => void, _priority: number = closePriority.panel): () => void {
    return () => {};
}
