// A converter's run of the library, the way a command-line tool uses it: one file read, measured and written
// in a fresh process. `cold.ts` bundles it and times whole runs.
import { readFileSync, writeFileSync } from 'node:fs';
import { parseGPX, writeGPXBytes } from '../src';

const [input, output] = process.argv.slice(2);
const document = parseGPX(readFileSync(input, 'utf-8'));
document.getStatistics();
writeFileSync(output, writeGPXBytes(document));
