import { credit } from './definitions';

export const swisstopoCredit = credit('&copy; swisstopo', 'https://www.swisstopo.admin.ch/');
export const ignFrCredit = credit('IGN-F/G&eacute;oportail', 'https://www.geoportail.gouv.fr/');
