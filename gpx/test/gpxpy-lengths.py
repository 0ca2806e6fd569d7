# Per-track 2-D lengths (metres, haversine) of GPX files as python3-gpxpy reads them, printed as JSON
# {file name: {"tracks": [length, ...]} or {"error": text}}.
import json, sys, os
import gpxpy, gpxpy.geo
out = {}
for path in sys.argv[1:]:
    name = os.path.basename(path)
    try:
        with open(path, encoding='utf-8-sig') as f:
            gpx = gpxpy.parse(f)
    except Exception as e:
        out[name] = {'error': str(e)}
        continue
    tracks = []
    for track in gpx.tracks:
        total = 0.0
        for segment in track.segments:
            pts = segment.points
            for a, b in zip(pts, pts[1:]):
                total += gpxpy.geo.haversine_distance(a.latitude, a.longitude, b.latitude, b.longitude)
        tracks.append(total)
    out[name] = {'tracks': tracks}
print(json.dumps(out))
