import {
    Bed,
    Binoculars,
    Bus,
    Caravan,
    CircleParking,
    Croissant,
    Droplet,
    Fence,
    FerrisWheel,
    Fuel,
    House,
    Mountain,
    Pickaxe,
    PlugZap,
    Ship,
    ShoppingBasket,
    ShowerHead,
    Store,
    Tent,
    Toilet,
    TrainFront,
    TramFront,
    Utensils,
    Wrench,
} from 'lucide';
import { iconSvg } from '../shell/icon-svg';

/** Tag key → value, or → any of several values. */
export type TagFilter = Record<string, string | string[]>;

export interface OverpassQuery {
    /** The glyph, drawn white on a disc of the colour. */
    icon: { svg: string; color: string };
    /** A feature matches one filter, or any filter of a list. */
    tags: TagFilter | TagFilter[];
    /** The GPX waypoint symbol a matching point becomes. */
    symbol?: string;
}

// A tombstone: an arch standing on a rounded base plate.
const tombstoneSvg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" ' +
    'stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">' +
    '<path d="M7 18V9a5 5 0 0 1 10 0v9"/><rect x="4" y="18" width="16" height="4" rx="1"/>' +
    '<path d="M12 8v5"/><path d="M10 10h4"/></svg>';

const query = (svg: string, color: string, tags: OverpassQuery['tags'], symbol?: string): OverpassQuery => ({
    icon: { svg, color },
    tags,
    ...(symbol !== undefined && { symbol }),
});

const parkingSvg = iconSvg(CircleParking);
const utensilsSvg = iconSvg(Utensils);
const tentSvg = iconSvg(Tent);
const mountainSvg = iconSvg(Mountain);
const storeSvg = iconSvg(Store);

/** Every point-of-interest query, by id. */
export const overpassQueries: Record<string, OverpassQuery> = {
    bakery: query(iconSvg(Croissant), 'Coral', { shop: 'bakery' }, 'Convenience Store'),
    'food-store': query(
        iconSvg(ShoppingBasket),
        'Coral',
        { shop: ['supermarket', 'convenience'] },
        'Convenience Store',
    ),
    'eat-and-drink': query(
        utensilsSvg,
        'Coral',
        { amenity: ['restaurant', 'fast_food', 'cafe', 'pub', 'bar'] },
        'Restaurant',
    ),
    toilets: query(iconSvg(Toilet), 'DeepSkyBlue', { amenity: 'toilets' }, 'Restroom'),
    water: query(
        iconSvg(Droplet),
        'DeepSkyBlue',
        [{ amenity: ['drinking_water', 'water_point'] }, { natural: 'spring', drinking_water: 'yes' }],
        'Drinking Water',
    ),
    shower: query(iconSvg(ShowerHead), 'DeepSkyBlue', { amenity: 'shower' }, 'Shower'),
    shelter: query(tentSvg, '#000000', { amenity: 'shelter' }, 'Shelter'),
    cemetery: query(tombstoneSvg, '#000000', [{ landuse: 'cemetery' }, { amenity: 'grave_yard' }]),
    'fuel-station': query(iconSvg(Fuel), '#000000', { amenity: 'fuel' }, 'Gas Station'),
    parking: query(parkingSvg, '#000000', { amenity: 'parking' }, 'Parking Area'),
    garage: query(iconSvg(Wrench), '#000000', { shop: ['car_repair', 'motorcycle_repair'] }, 'Car Repair'),
    barrier: query(iconSvg(Fence), '#000000', {
        barrier: [
            'bar',
            'barrier_board',
            'block',
            'chain',
            'cycle_barrier',
            'gate',
            'hampshire_gate',
            'horse_stile',
            'kissing_gate',
            'lift_gate',
            'motorcycle_barrier',
            'sliding_beam',
            'sliding_gate',
            'stile',
            'swing_gate',
            'turnstile',
            'wicket_gate',
        ],
    }),
    attraction: query(iconSvg(FerrisWheel), 'Green', { tourism: 'attraction' }),
    viewpoint: query(iconSvg(Binoculars), 'Green', { tourism: 'viewpoint' }, 'Scenic Area'),
    hotel: query(iconSvg(Bed), '#e6c100', { tourism: ['hotel', 'hostel', 'guest_house', 'motel'] }, 'Hotel'),
    campsite: query(tentSvg, '#e6c100', { tourism: 'camp_site' }, 'Campground'),
    hut: query(iconSvg(House), '#e6c100', { tourism: ['alpine_hut', 'wilderness_hut'] }, 'Lodge'),
    picnic: query(utensilsSvg, 'Green', { tourism: 'picnic_site' }, 'Picnic Area'),
    summit: query(mountainSvg, 'Green', { natural: 'peak' }, 'Summit'),
    pass: query(mountainSvg, 'Green', { mountain_pass: 'yes' }),
    climbing: query(iconSvg(Pickaxe), 'Green', { sport: 'climbing' }),
    'bicycle-parking': query(parkingSvg, 'HotPink', { amenity: 'bicycle_parking' }, 'Parking Area'),
    'bicycle-rental': query(storeSvg, 'HotPink', { amenity: 'bicycle_rental' }),
    'bicycle-shop': query(storeSvg, 'HotPink', { shop: 'bicycle' }),
    'railway-station': query(
        iconSvg(TrainFront),
        'DarkBlue',
        { railway: ['station', 'halt'] },
        'Ground Transportation',
    ),
    'tram-stop': query(iconSvg(TramFront), 'DarkBlue', { railway: 'tram_stop' }, 'Ground Transportation'),
    'bus-stop': query(
        iconSvg(Bus),
        'DarkBlue',
        { public_transport: ['stop_position', 'platform'], bus: 'yes' },
        'Ground Transportation',
    ),
    ferry: query(iconSvg(Ship), 'DarkBlue', { amenity: 'ferry_terminal' }, 'Anchor'),
    'charging-station': query(iconSvg(PlugZap), '#0d9488', { amenity: 'charging_station' }),
    'camper-site': query(iconSvg(Caravan), '#e6c100', { tourism: 'caravan_site' }, 'Campground'),
};
