/**
 * A ride with every sensor and way tag: 60 points 100 m apart, one minute each, a climb and a descent,
 * no elevation at point 20, and a stop that repeats point 40.
 */
export function everySensorRide(): string {
    const surfaces = ['asphalt', 'gravel', 'grass'];
    const points: string[] = [];
    for (let i = 0; i < 60; i++) {
        const lat = (46 + i * 0.0009).toFixed(6);
        const ele = i === 20 ? '' : `<ele>${(300 + (i < 30 ? i * 8 : (60 - i) * 8)).toFixed(1)}</ele>`;
        const time = new Date(Date.UTC(2024, 4, 1, 8, i)).toISOString().replace('.000', '');
        const tags = `<surface>${surfaces[Math.floor(i / 20)]}</surface><highway>${i < 30 ? 'track' : 'residential'}</highway>${i < 10 ? '<sac_scale>alpine_hiking</sac_scale>' : ''}`;
        const point = `<trkpt lat="${lat}" lon="14.5">${ele}<time>${time}</time><extensions><ns3:TrackPointExtension><ns3:atemp>${10 + (i % 5)}</ns3:atemp><ns3:hr>${120 + i}</ns3:hr><ns3:cad>${80 + (i % 10)}</ns3:cad><ns3:Extensions>${tags}</ns3:Extensions></ns3:TrackPointExtension><pwr:PowerExtension><pwr:PowerInWatts>${200 + i}</pwr:PowerInWatts></pwr:PowerExtension></extensions></trkpt>`;
        points.push(point);
        if (i === 40)
            points.push(
                point.replace(
                    /<time>[^<]*<\/time>/,
                    `<time>${new Date(Date.UTC(2024, 4, 1, 8, 40, 30)).toISOString().replace('.000', '')}</time>`,
                ),
            );
    }
    return `<?xml version="1.0" encoding="UTF-8"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:ns3="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" xmlns:pwr="http://www.garmin.com/xmlschemas/PowerExtension/v1" version="1.1" creator="test">
<metadata><name>Every sensor</name></metadata><trk><name>Ride</name><trkseg>${points.join('')}</trkseg></trk></gpx>`;
}
