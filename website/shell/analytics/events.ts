// The usage events and the properties each may carry. A property not named here is never sent, so a
// caller cannot leak a file name, an address or a key into the event table by passing it along.

export const eventProperties = {
    page_view: [],
    'session.start': [],
    'tool.open': ['tool'],
    'support.click': ['kind'],
    'auth.sign_in': ['provider'],
    'pwa.install': ['kind'],
    'file.load': ['count'],
    'route.draw': [],
    'file.export': ['format', 'count'],
    'offline.download': ['update'],
    'project.create': [],
    'weather.calculate': ['warnings', 'found'],
    'weather.warning': ['level'],
    'stages.create': ['count'],
    'sheet.print': [],
    'share.native': [],
    'share.target': ['target'],
    'publish.service': ['service'],
    'ai.ask': ['proposal'],
    'ai.error': ['kind'],
    'ai.create': ['activity', 'points'],
    'avalanche.analyze': [],
    'nav.start': ['kind', 'activity'],
    'support.banner_close': [],
} as const satisfies Record<string, readonly string[]>;

export type EventName = keyof typeof eventProperties;

export type EventProps = Record<string, unknown>;
