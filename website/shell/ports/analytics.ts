// Usage events recorded by the store. Until usage analytics is wired in, events go nowhere; the analytics
// module installs its recorder with `provideAnalytics`.

export type TrackEvent = (name: string, properties?: Record<string, unknown>) => void;

let implementation: TrackEvent = () => {};

export function provideAnalytics(recorder: TrackEvent): void {
    implementation = recorder;
}

export function track(name: string, properties: Record<string, unknown> = {}): void {
    try {
        implementation(name, properties);
    } catch (error) {
        // Analytics is a background matter: its failure never stops an edit.
        console.error('usage event:', error);
    }
}
