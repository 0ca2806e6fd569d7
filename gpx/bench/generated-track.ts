/** A generated 100,000-point ride with elevation, heart rate and cadence (about 23 MB of GPX). */
export const POINTS = 100_000;

export function generateTrack(points: number = POINTS): string {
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
