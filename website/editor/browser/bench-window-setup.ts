// For the desktop window's benchmark (src/tests/desktop/bench_window.py): writes the generated rides of the
// given sizes into a folder (generated-<points>.gpx) and prints the page observer's source for the window.
// Usage: tsx bench-window-setup.ts <folder> <points>...
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { generateTrack } from '../../../gpx/bench/generated-track';
import { observePage } from './bench-page';

const [folder, ...sizes] = process.argv.slice(2);
for (const points of sizes) writeFileSync(join(folder, `generated-${points}.gpx`), generateTrack(Number(points)));
process.stdout.write(observePage.toString());
