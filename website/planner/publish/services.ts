// The publishing services whose import pages take the downloaded GPX.
import type { ShareMessage } from '../messages';

export interface PublishService {
    key: 'garmin' | 'wikiloc' | 'komoot';
    title: string;
    /** Message key of each button and the page it opens. */
    links: { key: ShareMessage; url: string }[];
}

export const publishServices: readonly PublishService[] = [
    {
        key: 'garmin',
        title: 'Garmin Connect',
        links: [
            { key: 'garmin.courses', url: 'https://connect.garmin.com/modern/courses' },
            { key: 'garmin.import', url: 'https://connect.garmin.com/modern/import-data' },
        ],
    },
    {
        key: 'wikiloc',
        title: 'Wikiloc',
        links: [{ key: 'wikiloc.open', url: 'https://www.wikiloc.com/wikiloc/upload.do' }],
    },
    { key: 'komoot', title: 'Komoot', links: [{ key: 'komoot.open', url: 'https://www.komoot.com/upload' }] },
];
