import { afterAll, describe, expect, it } from 'vitest';
import { i18n } from '../shell/i18n';
import { newGPXFile } from './loading/new-file';
import { storeText } from './messages';

describe('texts of the document store follow the interface language', () => {
    afterAll(() => i18n.init('en', {}));

    it.each([
        ['en', 'a.gpx was not opened: it is not a GPX file.'],
        ['es', 'a.gpx no se ha abierto: no es un archivo GPX.'],
        ['ca', "a.gpx no s'ha obert: no és un fitxer GPX."],
        ['de', 'a.gpx was not opened: it is not a GPX file.'],
    ])('%s', (lang, expected) => {
        i18n.init(lang, {});
        expect(storeText('file_not_gpx', { file: 'a.gpx' })).toBe(expected);
    });

    it('names a new file from the catalogue of the current language', () => {
        i18n.init('de', { menu: { new_file: 'Neue Datei' } });
        expect(newGPXFile().metadata.name).toMatch(/^Neue Datei/);
    });
});
