// The user's position as a stream of fixes, from the browser's geolocation or, in a native mobile run
// time, from its background position service.
import { nativeServices } from './native';
import { bestEffort } from '../../shell/best-effort';

export interface GpsFix {
    lat: number;
    lon: number;
    /** Metres. */
    accuracy: number;
    /** Metres, or null. */
    altitude: number | null;
    speed: number | null;
    heading: number | null;
    /** Milliseconds since the epoch. */
    time: number;
}

export type GpsError = 'denied' | 'unavailable';

export function watchGpsPosition(
    notification: { title: string; message: string },
    onFix: (fix: GpsFix) => void,
    onError: (error: GpsError) => void,
): () => void {
    const background = nativeServices()?.BackgroundGeolocation;
    if (background) {
        const watcher = background.addWatcher(
            {
                backgroundTitle: notification.title,
                backgroundMessage: notification.message,
                requestPermissions: true,
                stale: false,
                distanceFilter: 3,
            },
            (location, error) => {
                if (error) onError(error.code === 'NOT_AUTHORIZED' ? 'denied' : 'unavailable');
                else if (location)
                    onFix({
                        lat: location.latitude,
                        lon: location.longitude,
                        accuracy: location.accuracy,
                        altitude: location.altitude,
                        speed: location.speed,
                        heading: location.bearing,
                        time: location.time ?? Date.now(),
                    });
            },
        );
        return () => {
            bestEffort(
                watcher.then((id) => background.removeWatcher({ id })),
                'stopping the position watch',
            );
        };
    }
    const geolocation = typeof navigator === 'undefined' ? undefined : navigator.geolocation;
    if (!geolocation) {
        onError('unavailable');
        return () => {};
    }
    const id = geolocation.watchPosition(
        (position) =>
            onFix({
                lat: position.coords.latitude,
                lon: position.coords.longitude,
                accuracy: position.coords.accuracy,
                altitude: position.coords.altitude,
                speed: position.coords.speed,
                heading: position.coords.heading,
                time: position.timestamp,
            }),
        (error) => onError(error.code === error.PERMISSION_DENIED ? 'denied' : 'unavailable'),
        { enableHighAccuracy: true, maximumAge: 0, timeout: 30_000 },
    );
    return () => geolocation.clearWatch(id);
}
