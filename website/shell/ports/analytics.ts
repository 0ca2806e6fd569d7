// Seam to usage analytics: the analytics module replaces this with its event recorder.
export function track(_name: string, _props: Record<string, unknown> = {}): void {}
