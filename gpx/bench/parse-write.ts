// Reads and writes a generated 100,000-point track with heart rate and cadence, measures and simplifies it
// beside gpsbabel and python3-gpxpy, and prints times and memory.
import { buildGPX, parseGPX } from '../src';
import { generateTrack, POINTS } from './generated-track';
import { measureBesideOtherReaders, timed } from './measure';

const megabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

const text = generateTrack(POINTS);
const [file, parseMs] = timed(() => parseGPX(text));
const [written, buildMs] = timed(() => buildGPX(file));
const [, reparseMs] = timed(() => parseGPX(written));

console.log(`points:          ${file.getNumberOfTrackPoints()}`);
console.log(`input:           ${megabytes(Buffer.byteLength(text))}`);
console.log(`parseGPX:        ${parseMs.toFixed(0)} ms`);
console.log(`buildGPX:        ${buildMs.toFixed(0)} ms (${megabytes(Buffer.byteLength(written))})`);
console.log(`parseGPX again:  ${reparseMs.toFixed(0)} ms`);
measureBesideOtherReaders(text);
console.log(`peak memory:     ${megabytes(process.resourceUsage().maxRSS * 1024)} resident`);
