// A converter's run of the library, the way a command-line tool uses it: one file read, measured and written
// in a fresh process. `cold.ts` bundles it and times whole runs.
import { isAscii } from 'node:buffer';
import { readFileSync, writeFileSync } from 'node:fs';
import { parseGPX, writeGPXBytes } from '../src';

const [input, output] = process.argv.slice(2);
const bytes = readFileSync(input);
// An ASCII file, the usual kind, is its own Latin-1 text: node copies that into a string as it stands, where
// reading the file as UTF-8 gathers it in growing memory first and then decodes it.
const document = parseGPX(bytes.toString(isAscii(bytes) ? 'latin1' : 'utf-8'));
document.getStatistics();
writeFileSync(output, writeGPXBytes(document));
