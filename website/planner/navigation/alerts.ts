// Alerts are told apart without looking at the screen: each kind has its own tones and vibration.
import { nativeServices } from './native';
import { bestEffort } from '../../shell/best-effort';

export type AlertKind =
    'offRoute' | 'backOnRoute' | 'wrongDirection' | 'waypoint' | 'arrived' | 'start' | 'turnLeft' | 'turnRight';

export interface Tone {
    /** Hz. */
    frequency: number;
    /** Seconds from the beginning of the alert. */
    start: number;
    /** Seconds. */
    length: number;
    wave: OscillatorType;
    volume: number;
}

const tone = (frequency: number, start: number, length: number, wave: OscillatorType = 'sine', volume = 0.45) => ({
    frequency,
    start,
    length,
    wave,
    volume,
});

export const alertTones: Record<AlertKind, Tone[]> = {
    offRoute: [0, 0.32, 0.64].flatMap((at) => [
        tone(988, at, 0.14, 'square', 0.35),
        tone(659, at + 0.15, 0.14, 'square', 0.35),
    ]),
    backOnRoute: [tone(660, 0, 0.16), tone(990, 0.18, 0.28)],
    wrongDirection: [tone(196, 0, 0.22, 'sawtooth', 0.3), tone(196, 0.32, 0.22, 'sawtooth', 0.3)],
    waypoint: [tone(1319, 0, 0.5, 'triangle'), tone(1976, 0, 0.25, 'sine', 0.15)],
    arrived: [523, 659, 784, 1047].map((frequency, k) => tone(frequency, k * 0.14, 0.3, 'triangle')),
    start: [tone(880, 0, 0.12)],
    turnLeft: [tone(1175, 0, 0.12, 'triangle', 0.5), tone(784, 0.13, 0.2, 'triangle', 0.5)],
    turnRight: [tone(784, 0, 0.12, 'triangle', 0.5), tone(1175, 0.13, 0.2, 'triangle', 0.5)],
};

/** Milliseconds, alternating on and off, starting with on. */
export const alertVibrations: Record<AlertKind, number[]> = {
    offRoute: [400, 150, 400, 150, 400],
    backOnRoute: [120],
    wrongDirection: [250, 200, 250],
    waypoint: [150, 100, 150],
    arrived: [200, 100, 200, 100, 500],
    start: [80],
    turnLeft: [100, 80, 100],
    turnRight: [100, 80, 100],
};

let output: AudioContext | null | undefined;

function audioOutput(): AudioContext | null {
    if (output === undefined) {
        try {
            output = typeof AudioContext === 'undefined' ? null : new AudioContext();
        } catch {
            output = null;
        }
    }
    if (output?.state === 'suspended') bestEffort(output.resume(), 'resuming the sound output');
    return output;
}

/** Prepares the sound output; browsers allow that only from a user action. */
export function unlockAudio(): void {
    audioOutput();
}

function playTones(tones: Tone[]): void {
    const context = audioOutput();
    if (!context) return;
    const begin = context.currentTime + 0.02;
    for (const { frequency, start, length, wave, volume } of tones) {
        const oscillator = context.createOscillator();
        const gain = context.createGain();
        oscillator.type = wave;
        oscillator.frequency.value = frequency;
        const from = begin + start;
        const to = from + length;
        gain.gain.setValueAtTime(0, from);
        gain.gain.linearRampToValueAtTime(volume, from + 0.01);
        gain.gain.exponentialRampToValueAtTime(0.001, to);
        oscillator.connect(gain).connect(context.destination);
        oscillator.start(from);
        oscillator.stop(to + 0.05);
    }
}

function vibrate(pattern: number[]): void {
    const haptics = nativeServices()?.Haptics;
    if (haptics) {
        let offset = 0;
        pattern.forEach((duration, k) => {
            if (k % 2 === 0) setTimeout(() => void bestEffort(haptics.vibrate({ duration }), 'vibrating'), offset);
            offset += duration;
        });
        return;
    }
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(pattern);
}

let notificationId = 0;

/** Asks once per session start whether alerts may post notifications (native run time only). */
export async function askNotificationPermission(): Promise<void> {
    try {
        await nativeServices()?.LocalNotifications?.requestPermissions();
    } catch {
        // Alerts still sound and vibrate without notifications.
    }
}

function notify(title: string, body: string): void {
    const notifications = nativeServices()?.LocalNotifications;
    if (!notifications) return;
    bestEffort(
        notifications
            .requestPermissions()
            .then(({ display }) =>
                display === 'granted'
                    ? notifications.schedule({ notifications: [{ id: ++notificationId, title, body }] })
                    : undefined,
            ),
        'a notification',
    );
}

export interface AlertSettings {
    sound: boolean;
    vibration: boolean;
}

export function playAlert(
    kind: AlertKind,
    settings: AlertSettings,
    notification?: { title: string; body: string } | null,
): void {
    try {
        if (settings.sound) playTones(alertTones[kind]);
        if (settings.vibration) vibrate(alertVibrations[kind]);
        if (notification && typeof document !== 'undefined' && document.hidden) {
            notify(notification.title, notification.body);
        }
    } catch {
        // An alert that cannot sound must never stop the position from being followed.
    }
}
