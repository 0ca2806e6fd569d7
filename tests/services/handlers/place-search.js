// Place search in the format of a Nominatim server's "search" path (format=json).

const PLACES = [
    { display_name: 'Andorra la Vella, Andorra', lat: '42.5069', lon: '1.5218', type: 'city' },
    { display_name: 'Barcelona, Catalunya, España', lat: '41.3829', lon: '2.1774', type: 'city' },
    { display_name: 'Barcelonnette, Alpes-de-Haute-Provence, France', lat: '44.3870', lon: '6.6520', type: 'town' },
    { display_name: 'Zermatt, Valais, Schweiz', lat: '46.0207', lon: '7.7491', type: 'village' },
];

/** @type {import('../index.js').Handler} */
export default {
    prefix: '/nominatim',
    handle({ path, url }) {
        if (path !== '/search') return undefined;
        const q = (url.searchParams.get('q') ?? '').trim().toLowerCase();
        const limit = Number(url.searchParams.get('limit') ?? 10);
        const found = q ? PLACES.filter((p) => p.display_name.toLowerCase().includes(q)).slice(0, limit) : [];
        if (url.searchParams.get('format') !== 'json') return { type: 'application/xml', body: '<searchresults/>' };
        return {
            type: 'application/json',
            body: JSON.stringify(found.map((p, i) => ({ place_id: i + 1, ...p, importance: 0.5, class: 'place' }))),
        };
    },
};
