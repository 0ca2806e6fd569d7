import type { LegalDocuments } from './legal-documents';
import { storageRows } from './stored-data';

export const legalDocumentsEn: LegalDocuments = ({ product, contactEmail, siteUrl }) => {
    const contact = contactEmail ? ` at ${contactEmail}` : '';
    return {
        'legal-notice': {
            title: 'Legal notice',
            description: `Who runs ${product}, the conditions of use of the service and of its content.`,
            intro: `This notice covers ${product}: the website, the editor that runs in the browser and the Windows program. By using them you accept the conditions below.`,
            sections: [
                {
                    h: 'Owner',
                    list: [
                        `Service: ${product}, a GPX editor and route planner`,
                        ...(siteUrl ? [`Website: ${siteUrl}`] : []),
                        ...(contactEmail ? [`Contact: ${contactEmail}`] : []),
                    ],
                },
                {
                    h: 'Use of the service',
                    p: [
                        `${product} is offered free of charge, as it is, without any guarantee that it will always be available or free of errors. You may use it for personal and professional purposes.`,
                        'You are responsible for the files you open, create and share, and for having the right to use them. Do not use the service to break the law or to overload the outside services it relies on.',
                    ],
                },
                {
                    h: 'Guidance information and safety',
                    p: [
                        'Routes, distances, times, elevations, slope angles, weather forecasts, avalanche bulletins and the proposals of the AI assistant are estimates computed from outside data and can be wrong or out of date.',
                        'They are an aid to planning, never a substitute for your own judgement, official information, maps and signs on the ground. Check the conditions before you leave and turn back when in doubt; outdoor activities carry risks that you take on yourself.',
                    ],
                },
                {
                    h: 'Intellectual property',
                    p: [
                        `The name, the logo, the texts and the design of ${product} belong to their owner. The program is built on open-source libraries, each under its own licence.`,
                        'Map data come from OpenStreetMap contributors and other map providers, under their licences and with the attribution shown on the map. Your files remain yours.',
                    ],
                },
                {
                    h: 'Links',
                    p: [
                        'The service links to outside sites and services (map providers, device services, share pages, the donation page). Their content and conditions are their own responsibility.',
                    ],
                },
                {
                    h: 'Applicable law',
                    p: [
                        `These conditions are governed by the law that applies to the owner of the service. Before any dispute, write to us${contact} and we will try to solve it together.`,
                    ],
                },
            ],
        },
        privacy: {
            title: 'Privacy policy',
            description: `What data ${product} keeps, where, for what and for how long, and your rights over it.`,
            intro: `${product} is built so that you can use it without giving us any personal data: your files stay on your device. This policy explains the few cases in which data leave it.`,
            sections: [
                {
                    h: 'Controller',
                    p: [
                        `The owner of ${product} (see the legal notice) is responsible for the data described here.${contactEmail ? ` Contact: ${contactEmail}.` : ''}`,
                    ],
                },
                {
                    h: 'Without an account: your files stay on your device',
                    p: [
                        'The GPX files you open or create, every change you make to them and the undo history, your settings and the offline maps you download are kept in the storage of your browser or of the Windows program on your own device. They are not sent to us.',
                        'You remove them by closing the files, deleting the offline maps or clearing the site data of your browser.',
                    ],
                },
                {
                    h: 'User account (optional)',
                    p: [
                        'Where Tramvale runs with its online service, you sign in with an account before the editor opens, and the same account keeps the cloud trip projects you share with other people; a copy of the program built without the service has no accounts. With an account we keep your e-mail address, the sign-in method you use (password, e-mail link or Google), your preferred language and the projects you create or join: their routes, members, invitations and trip planning data.',
                        'The people you invite to a project see its content and the e-mail addresses of its members.',
                    ],
                },
                {
                    h: 'Anonymous usage statistics',
                    p: [
                        'To learn which features are used we count events such as a page view, a file opened or a tool used. Each event carries the page address, the interface language, the kind of device, the time zone, the referring site, whether you are signed in (yes or no, not who you are), a random visitor number and a random visit number.',
                        'Events never contain the content of your files, your name or your e-mail address. Nothing is counted when your browser sends the Do Not Track or Global Privacy Control signal.',
                    ],
                },
                {
                    h: 'Location (Android app)',
                    p: [
                        `The phone edition of ${product} uses your location only while you navigate or record a track, to show where you are on the route. Positions stay on the phone, and the recording in progress is kept there until it ends. In the editor, the map's locate button asks for your position only when you press it, to show it on the map; it is not sent to us.`,
                    ],
                },
                {
                    h: 'Outside services that receive data when you use a feature',
                    p: [
                        'Each of these services handles what it receives, your IP address included, under its own privacy policy.',
                    ],
                    list: [
                        'Map, terrain and slope tiles: the map area you look at.',
                        'Routing engine: the points of the route you draw.',
                        'Place search: the text you search for.',
                        'Points of interest and street-level imagery: the map area you look at.',
                        'Weather forecast and avalanche bulletins: places along the selected route, or its region.',
                        'Official weather warnings and the AI assistant: through our backend, the area of the route, or the words you write to the assistant.',
                        'Device services, share pages and the donation page: only when you open them, in your browser, under their own policies.',
                    ],
                },
                {
                    h: 'International transfers',
                    p: [
                        'Some of the outside services named above and the providers of our backend may process data outside your country. Where that happens, they are bound by their own privacy policies and the safeguards the law requires.',
                    ],
                },
                {
                    h: 'For how long',
                    list: [
                        'Data on your device: until you remove them.',
                        'Account data: while your account exists, or until you ask us to delete them.',
                        'Usage statistics: only as long as they are useful to understand how the program is used.',
                    ],
                },
                {
                    h: 'Your rights',
                    p: [
                        `You can ask to see, correct, export or delete your account data, and object to their use, by writing to us${contact}. You may also complain to your data protection authority.`,
                    ],
                },
                {
                    h: 'Children',
                    p: [
                        "The service is not directed at children and does not ask for anyone's age. A copy of the program built without the online service works without an account, so nobody needs to give us personal data to use it; with the service, the account needs only an e-mail address.",
                    ],
                },
                {
                    h: 'Changes',
                    p: ['When this policy changes, the date at the top changes with it.'],
                },
            ],
        },
        cookies: {
            title: 'Cookies and local storage',
            description: `The data ${product} keeps in your browser or in the Windows program, what for and for how long.`,
            intro: `${product} sets no advertising or tracking cookies. It keeps a few entries in the storage of your browser (or of the Windows program) so that it works and so that visits can be counted anonymously. They are listed below.`,
            sections: [
                {
                    h: 'Strictly necessary',
                    p: ['Without these entries the program cannot keep your files, your settings or your session.'],
                    table: [['What', 'Why', 'How long'], ...storageRows('necessary', 'en')],
                },
                {
                    h: 'Usage statistics',
                    p: [
                        'Random numbers that let us count visits without knowing who you are. They are not written when your browser sends the Do Not Track or Global Privacy Control signal.',
                    ],
                    table: [['What', 'Why', 'How long'], ...storageRows('statistics', 'en')],
                },
                {
                    h: 'Outside services',
                    p: [
                        'The map and the other outside services receive requests from your device (see the privacy policy) but the program puts none of their cookies in its pages. Outside pages you open (device services, share pages, the donation page) follow their own cookie policies.',
                    ],
                },
                {
                    h: 'How to delete it',
                    list: [
                        'Close the files you no longer need, and delete offline maps in their panel.',
                        'Sign out to remove your session and the offline copies of your projects.',
                        "Clear this site's data in your browser's settings to remove everything at once.",
                    ],
                },
            ],
        },
    };
};
