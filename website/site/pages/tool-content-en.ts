import type { ToolContent, ToolSlug } from './tools';

const cost = {
    q: 'Is it free? Do I have to install anything?',
    a: 'Tramvale is free and has no ads. It runs in your browser, and there is a Windows program if you prefer a window of its own. Where Tramvale runs with its online service, the editor opens once you sign in with a free account; a copy built without the service asks for none.',
};
const files = {
    q: 'Where are my files kept?',
    a: 'On your device. Open files and every change are kept in the storage of your browser or of the Windows program, with undo and redo, until you close them; they are not uploaded. Export them as GPX, or several at once in a ZIP archive, whenever you want.',
};

export const toolContentEn: Record<ToolSlug, ToolContent> = {
    'merge-gpx-files': {
        title: 'Merge GPX files for free',
        description:
            'Join several GPX tracks into one continuous track, or gather their tracks and waypoints into one file. Free, with undo.',
        h1: 'Merge GPX files',
        intro: 'Join the tracks of several GPX files into one continuous trace, or keep them apart and gather them into a single file. Choose the files in the file tree, pick how to merge, and export the result.',
        steps: [
            'Open the GPX files: drop them on the window or choose them from the file menu.',
            'Select the files or tracks to merge in the file tree (hold Ctrl to add to the selection) and open the merge tool.',
            'Choose "Connect the traces" or "Merge the contents", press Merge selection and export the result as GPX.',
        ],
        points: [
            'Connect traces end to end into a single continuous trace.',
            'Remove the time gaps between the traces if you want the times to follow on.',
            'Or gather tracks and waypoints into the first file and keep the traces separate.',
            'Works on whole files, tracks or segments, in the order of the file tree.',
            'One undo step: undo brings the separate files back.',
        ],
        faq: [
            {
                q: 'In which order are the tracks joined?',
                a: 'In the order they have in the file tree. Drag files and tracks in the tree to change it before you merge.',
            },
            cost,
            files,
        ],
    },
    'split-gpx': {
        title: 'Split or crop a GPX file',
        description:
            'Cut a GPX track into several files, tracks or segments, or crop it to the part you need, on the map or on the elevation profile.',
        h1: 'Split a GPX file',
        intro: 'Cut a long recording into pieces or keep only the part you need. The scissors tool crops a trace with a slider and splits it where you click, into separate files, tracks or segments.',
        steps: [
            'Open the GPX file and select the trace in the file tree.',
            'Open the scissors tool ("Crop or split").',
            'Move the slider and press Crop, or choose what to split into and click a split marker or the trace itself.',
        ],
        points: [
            'Crop to a range chosen with the slider or on the elevation profile.',
            'Split into separate files, tracks or segments.',
            'Split markers on the route points of a drawn route.',
            'The extract tool makes one item per track of a file with several tracks.',
            'Every cut is one undo step.',
        ],
        faq: [
            {
                q: 'Can I turn a file with several tracks into one file per track?',
                a: 'Yes: select it and use the extract tool, which makes a separate item for each of its tracks.',
            },
            cost,
            files,
        ],
    },
    'reverse-gpx': {
        title: 'Reverse a GPX track or route',
        description:
            'Turn a GPX track or route around so that it starts at its end, in one click, and export it again.',
        h1: 'Reverse a GPX track',
        intro: 'Ride or walk a route the other way round: the Reverse button of the routing tool turns the selected trace around, so that the end becomes the start.',
        steps: [
            'Open the GPX file and select the file, track or segment to turn around.',
            'Open the routing tool.',
            'Press Reverse, then export the result as GPX.',
        ],
        points: [
            'Reverses whole files, single tracks or segments.',
            'The elevation profile and the statistics follow the new direction.',
            'Back to start and Round trip turn a one-way route into a loop.',
            'One undo step.',
        ],
        faq: [
            {
                q: 'What happens to the times of a recorded track?',
                a: 'They still run forward: the reversed track keeps its start time, and the intervals between points follow in the new order.',
            },
            cost,
            files,
        ],
    },
    'add-elevation-gpx': {
        title: 'Add or correct elevation in a GPX file',
        description:
            'Fill in missing elevations or replace noisy GPS altitudes with terrain data, then check the climb and the elevation profile.',
        h1: 'Add elevation to a GPX file',
        intro: 'GPS altitudes are often missing or noisy. The elevation tool replaces the elevation of the selected points and waypoints with values read from a terrain model, so the profile and the climb figures become reliable.',
        steps: [
            'Open the GPX file and select the file, track or segment.',
            'Open the elevation tool.',
            'Press "Request elevation data" and check the new profile before you export.',
        ],
        points: [
            'Elevation for every track point and waypoint of the selection.',
            'Replaces the existing values with terrain data.',
            'Points whose terrain cannot be fetched keep their elevation, and a notice says how many.',
            'The elevation profile and the total climb and descent update at once.',
            'One undo step brings the old elevations back.',
        ],
        faq: [
            {
                q: 'Where do the elevations come from?',
                a: 'From a terrain elevation model served as map tiles (Mapterhorn by default). Its accuracy depends on the area; on a narrow path in steep terrain a point may read a little higher or lower than it is.',
            },
            cost,
            files,
        ],
    },
    'route-planner': {
        title: 'Route planner for cycling, hiking and more',
        description:
            'Draw routes that follow roads and paths by clicking on the map, for eight activities, see the profile and export a GPX file. Free.',
        h1: 'Plan a route on the map',
        intro: 'Click on the map to place points and the route follows roads, tracks and paths between them. Choose the activity, drag the points to change the way, and take the result with you as a GPX file.',
        steps: [
            'Open the routing tool and choose the activity.',
            'Click on the map to add points; the route follows the paths between them.',
            'Drag points to adjust the route, then export it as GPX.',
        ],
        points: [
            'Eight activities: bike, road bike, gravel bike, mountain bike, run or hike, motorcycle, water and railway.',
            'Drag a point to move it, drag the line to add one, Shift+click a point to delete it.',
            'Back to start and Round trip close the loop.',
            'Switch routing off to draw straight lines where there is no path.',
            'Distance, climb and the elevation profile as you draw, with undo for every step.',
        ],
        faq: [
            {
                q: 'What data are the routes computed on?',
                a: 'On OpenStreetMap data, by a BRouter routing engine. The map itself offers several base maps and overlays to check the way.',
            },
            cost,
            files,
        ],
    },
    'split-route-into-stages': {
        title: 'Split a route into daily stages',
        description:
            'Divide a long route into days of equal effort or by maximum distance or hours per day, with flags on the map and one GPX file per stage.',
        h1: 'Split a route into stages',
        intro: 'Plan a trip of several days: the stages tool divides the selected route into days from your pace and breaks, shows where each day ends on the map, and can make a separate GPX file for each stage.',
        steps: [
            'Open the route and select it.',
            'Open the stages tool and set the activity, the speed on flat ground and the breaks.',
            'Choose the number of days or a maximum of km or hours per day, move the ends if you like, and create the stage files.',
        ],
        points: [
            'Days of equal travel time, or a maximum distance or time per day.',
            'Travel times take the slope into account, not only the distance.',
            'Flags at every stage end on the map, with the distance and climb of each stage.',
            'Move a stage end to a better place to sleep.',
            'One GPX file per stage, created in one undo step.',
        ],
        faq: [
            {
                q: 'How are the travel times estimated?',
                a: 'From the activity, your speed on flat ground and the slope of each part of the route, plus the breaks you set per hour. Change them to match how you travel.',
            },
            cost,
            files,
        ],
    },
    'weather-along-route': {
        title: 'Weather forecast along your route',
        description:
            'See the forecast at the hour you pass each point of your route: sky, temperature, rain and head or tail wind, and find the best time to leave.',
        h1: 'Weather along the route',
        intro: 'A forecast for one town says little about a long ride or walk. The weather tool estimates when you will pass each point of the selected route and shows the forecast for that place at that hour.',
        steps: [
            'Select the route and open the weather tool.',
            'Set the departure time and your pace.',
            'Press "Calculate forecast": labels appear on the map and a table lists every point.',
        ],
        points: [
            'Sky, temperature and chance of rain at each point, at the hour you pass.',
            'Wind as head, tail or cross wind for your direction of travel.',
            'Six departure times compared, from two hours earlier to three hours later.',
            'Official AEMET warnings on routes in Spain, with their areas on the map.',
            'A point every kilometre, or 24 evenly spread points on longer routes.',
        ],
        faq: [
            {
                q: 'Where does the forecast come from?',
                a: 'From the Open-Meteo forecast service, asked for all the points of the route at once. The official warnings come from the Spanish meteorological agency, AEMET.',
            },
            cost,
            files,
        ],
    },
    'send-route-to-garmin': {
        title: 'Send a route to your Garmin device',
        description:
            "Export your route as a GPX file and open Garmin Connect's import page to send it to your watch or bike computer. Komoot and Wikiloc too.",
        h1: 'Send a route to Garmin',
        intro: 'Plan or fix your route in Tramvale, then take it to your device: the publish tool downloads the GPX file and opens the import page of Garmin Connect, from where it syncs to your watch or bike computer.',
        steps: [
            'Select the route and open the publish tool.',
            'Download the GPX file.',
            'Open the Garmin Connect import page, upload the file and send it to your device.',
        ],
        points: [
            'GPX download with a file name every system accepts.',
            'The import pages of Garmin Connect, Komoot and Wikiloc one click away.',
            "A share card with the route's figures for messages and social networks.",
            'Works with any device or app that reads GPX files.',
        ],
        faq: [
            {
                q: 'Can Tramvale send the route to the watch directly?',
                a: "No. Tramvale prepares the GPX file and opens the device service's import page; that service syncs the route to your device.",
            },
            cost,
            files,
        ],
    },
    'slope-angle-map': {
        title: 'Slope angle map for ski touring and mountaineering',
        description:
            'Colour slopes steeper than 25° on the map, check the avalanche terrain along your route and read the official avalanche danger for the next days.',
        h1: 'Slope angle map',
        intro: 'Avalanches start on steep slopes. Tramvale colours the terrain by slope angle from 25° up, and analyses the terrain along your route against the official avalanche bulletin.',
        steps: [
            'Turn on the slope angle overlay in the map layers.',
            'Select your route and open the "Avalanches and winter" tool.',
            'Choose today, tomorrow or the day after, and read the stretches, the danger map and the snow conditions.',
        ],
        points: [
            'Five slope classes: 25–30°, 30–35°, 35–40°, 40–45° and 45° or more.',
            'Every 50 m of the route classed as steep terrain, runout zone, gentle or safe.',
            'The official bulletins of the European avalanche warning services for the chosen day.',
            'Snow and weather at the start, at the highest point and at the end.',
            'Slope angles computed in the program from a terrain model.',
        ],
        faq: [
            {
                q: 'Does the slope map tell me whether a slope is safe?',
                a: 'No. It shows how steep the terrain is, one of the factors of avalanche danger. Read the bulletin, watch the snow and the weather, and decide on the ground with proper training.',
            },
            cost,
            files,
        ],
    },
    'ai-route-planner': {
        title: 'AI route planner: describe your route in words',
        description:
            'Tell the AI assistant where you want to go, through which places and how, and it proposes a route that you draw on the map and edit.',
        h1: 'Plan a route with AI',
        intro: 'Write the route you have in mind, such as "a road bike loop from Girona to the coast and back", and the AI assistant proposes the places to pass through and the activity. Check the proposal and create it as a real route along roads and paths.',
        steps: [
            'Open the AI assistant from the tool rail.',
            'Describe the start, the places to pass through, the end and the activity.',
            'Check the proposal on the map and press "Create the route" to draw it with the routing engine.',
        ],
        points: [
            'A conversation: refine the proposal by writing what to change.',
            'Proposals of 2 to 25 places, numbered on the map.',
            'Routes drawn with the same routing engine and activities as the route planner.',
            'The created route is an ordinary file: edit it, split it into stages, check the weather.',
            'Every proposal is checked before it is shown; one that cannot be used is refused.',
        ],
        faq: [
            {
                q: 'Can I trust the route the AI proposes?',
                a: 'Treat it as a draft. AI proposals can be wrong: look at the route on the map, its profile and the terrain before you go.',
            },
            cost,
            files,
        ],
    },
};
