import {
    Anchor,
    Bed,
    Bike,
    Binoculars,
    BrickWall,
    Building,
    Car,
    CircleParking,
    Construction,
    Cross,
    DoorOpen,
    Droplet,
    Fuel,
    House,
    Info,
    Landmark,
    MapPin,
    Mountain,
    Phone,
    Shell,
    ShoppingBasket,
    ShowerHead,
    Square,
    Tent,
    Toilet,
    TrainFront,
    TreeDeciduous,
    Trees,
    TriangleAlert,
    Utensils,
    Wrench,
    X,
    type IconNode,
} from 'lucide';
import { escapeHtml } from '../../shell/escape-html';
import { iconSvg, innerSvg } from '../../shell/icon-svg';

/** A GPX waypoint symbol: its `sym` text and the line icon shown for it (by the interface and on the pin). */
export interface WaypointSymbol {
    value: string;
    /** The icon as drawing data, for the interface. */
    icon?: IconNode;
    /** The same icon as SVG text, for the map pin; absent when the pin shows no glyph. */
    iconSvg?: string;
}

const symbol = (value: string, icon?: IconNode, onPin = true): WaypointSymbol => ({
    value,
    ...(icon && { icon }),
    ...(icon && onPin && { iconSvg: iconSvg(icon) }),
});

/** The GPX symbols the program knows, by key, in the order menus show them. */
export const waypointSymbols: Record<string, WaypointSymbol> = {
    alert: symbol('Alert', TriangleAlert),
    anchor: symbol('Anchor', Anchor),
    bank: symbol('Bank', Landmark),
    beach: symbol('Beach', Shell),
    bike_trail: symbol('Bike Trail', Bike),
    binoculars: symbol('Binoculars', Binoculars),
    bridge: symbol('Bridge'),
    building: symbol('Building', Building),
    campground: symbol('Campground', Tent),
    car: symbol('Car', Car),
    car_repair: symbol('Car Repair', Wrench),
    convenience_store: symbol('Convenience Store', ShoppingBasket),
    crossing: symbol('Crossing', X),
    department_store: symbol('Department Store', ShoppingBasket),
    drinking_water: symbol('Drinking Water', Droplet),
    exit: symbol('Exit', DoorOpen),
    lodge: symbol('Lodge', House),
    lodging: symbol('Lodging', Bed),
    forest: symbol('Forest', Trees),
    gas_station: symbol('Gas Station', Fuel),
    ground_transportation: symbol('Ground Transportation', TrainFront),
    hotel: symbol('Hotel', Bed),
    house: symbol('House', House),
    information: symbol('Information', Info),
    park: symbol('Park', TreeDeciduous),
    parking_area: symbol('Parking Area', CircleParking),
    pharmacy: symbol('Pharmacy', Cross),
    picnic_area: symbol('Picnic Area', Utensils),
    restaurant: symbol('Restaurant', Utensils),
    restricted_area: symbol('Restricted Area', Construction),
    restroom: symbol('Restroom', Toilet),
    road: symbol('Road', BrickWall),
    scenic_area: symbol('Scenic Area', Binoculars),
    shelter: symbol('Shelter', Tent),
    shopping_center: symbol('Shopping Center', ShoppingBasket, false),
    shower: symbol('Shower', ShowerHead),
    summit: symbol('Summit', Mountain),
    telephone: symbol('Telephone', Phone),
    tunnel: symbol('Tunnel'),
    water_source: symbol('Water Source', Droplet),
};

/** The first symbol key whose GPX text is exactly the given one (case matters). */
export function getSymbolKey(sym: string | undefined): string | undefined {
    if (sym === undefined) return undefined;
    return Object.keys(waypointSymbols).find((key) => waypointSymbols[key].value === sym);
}

/** Inner elements of an icon's SVG text, to nest them in another drawing. */
const innerOf = (node: IconNode): string => innerSvg(iconSvg(node));

/** A waypoint pin in a 24 × 24 box: the file's colour dot at the top right, the pin, the symbol's glyph. */
export function waypointMarkerSvg(symbolKey?: string, color?: string): string {
    const glyph = symbolKey === undefined ? undefined : waypointSymbols[symbolKey]?.iconSvg;
    const [outline, circle] = MapPin.map(([, attributes]) => attributes);
    const parts: string[] = [];
    if (color !== undefined) {
        parts.push(
            `<svg x="9.6" y="0.4" width="12" height="12" viewBox="0 0 24 24" fill="${escapeHtml(color)}" ` +
                `stroke="SteelBlue" stroke-width="1.5">${innerOf(Square)}</svg>`,
        );
    }
    parts.push(`<path d="${outline.d}" fill="#3fb1ce" stroke="SteelBlue" stroke-width="1"/>`);
    const circleStyle =
        glyph === undefined ? 'fill="white" stroke="white" stroke-width="2"' : 'fill="none" stroke="none"';
    parts.push(`<circle cx="${circle.cx}" cy="${circle.cy}" r="${circle.r}" ${circleStyle}/>`);
    if (glyph !== undefined) {
        parts.push(
            `<svg x="7" y="5" width="10" height="10" viewBox="0 0 24 24" fill="none" stroke="white" stroke-width="2.5" ` +
                `stroke-linecap="round" stroke-linejoin="round">${innerSvg(glyph)}</svg>`,
        );
    }
    return `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">${parts.join('')}</svg>`;
}
