// The services only a native mobile run time has (background positions, haptics, local notifications,
// keeping the screen on). They are reached only when the platform says it is native; the desktop host and
// browsers never use them.
import { isNativePlatform } from '../../settings/build';

export interface NativeLocation {
    latitude: number;
    longitude: number;
    accuracy: number;
    altitude: number | null;
    speed: number | null;
    bearing: number | null;
    time: number | null;
}

export interface NativeServices {
    BackgroundGeolocation?: {
        addWatcher(
            options: Record<string, unknown>,
            callback: (location?: NativeLocation, error?: { code?: string }) => void,
        ): Promise<string>;
        removeWatcher(options: { id: string }): Promise<void>;
    };
    Haptics?: { vibrate(options: { duration: number }): Promise<void> };
    LocalNotifications?: {
        requestPermissions(): Promise<{ display: string }>;
        schedule(options: { notifications: { id: number; title: string; body: string }[] }): Promise<unknown>;
    };
    KeepAwake?: { keepAwake(): Promise<void>; allowSleep(): Promise<void> };
}

/** The run time's plug-ins, or null everywhere but a native mobile run time. */
export function nativeServices(): NativeServices | null {
    if (!isNativePlatform()) return null;
    const runtime = (window as unknown as { Capacitor?: { Plugins?: NativeServices } }).Capacitor;
    return runtime?.Plugins ?? null;
}
