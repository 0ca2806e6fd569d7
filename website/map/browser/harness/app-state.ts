// What the map component reads of the router, for the page under test: the editor route in English,
// or another route given by the address (?route=...&language=...).
const query = new URLSearchParams(location.search);

export const page = {
    route: { id: query.get('route') ?? '/[[language]]/app' },
    params: { language: query.get('language') ?? undefined },
};
