// Reads and writes a generated 100,000-point track with heart rate and cadence, and prints time and memory.
import { performance } from 'node:perf_hooks';
import { buildGPX, parseGPX } from '../src';

const POINTS = 100_000;

function generateTrack(points: number): string {
    const start = Date.UTC(2024, 4, 1, 8);
    const lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:ns3="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" version="1.1" creator="bench">',
        '  <metadata>',
        '    <name>Generated ride</name>',
        `    <time>${new Date(start).toISOString()}</time>`,
        '  </metadata>',
        '  <trk>',
        '    <name>Generated ride</name>',
        '    <trkseg>',
    ];
    for (let i = 0; i < points; i++) {
        const lat = (46 + Math.sin(i / 5000) * 0.2 + i * 1e-7).toFixed(6);
        const lon = (14 + Math.cos(i / 5000) * 0.3 + i * 1e-7).toFixed(6);
        lines.push(
            `      <trkpt lat="${lat}" lon="${lon}">`,
            `      <ele>${(400 + 150 * Math.sin(i / 700)).toFixed(1)}</ele>`,
            `      <time>${new Date(start + i * 1000).toISOString().replace('.000', '')}</time>`,
            `      <extensions><ns3:TrackPointExtension><ns3:hr>${120 + (i % 45)}</ns3:hr><ns3:cad>${80 + (i % 15)}</ns3:cad></ns3:TrackPointExtension></extensions>`,
            '      </trkpt>',
        );
    }
    lines.push('    </trkseg>', '  </trk>', '</gpx>', '');
    return lines.join('\n');
}

const megabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;
const timed = <T>(run: () => T): [T, number] => {
    const begin = performance.now();
    const result = run();
    return [result, performance.now() - begin];
};

const text = generateTrack(POINTS);
const [file, parseMs] = timed(() => parseGPX(text));
const [written, buildMs] = timed(() => buildGPX(file));
const [, reparseMs] = timed(() => parseGPX(written));

console.log(`points:          ${file.getNumberOfTrackPoints()}`);
console.log(`input:           ${megabytes(Buffer.byteLength(text))}`);
console.log(`parseGPX:        ${parseMs.toFixed(0)} ms`);
console.log(`buildGPX:        ${buildMs.toFixed(0)} ms (${megabytes(Buffer.byteLength(written))})`);
console.log(`parseGPX again:  ${reparseMs.toFixed(0)} ms`);
console.log(`peak memory:     ${megabytes(process.resourceUsage().maxRSS * 1024)} resident`);
