import { parseGPX, type GPXFile } from 'gpx';

// A hill walk of 102 points with elevation, time and air temperature, so every chart of the statistics
// guide has data to show. Invented for the guide; it describes no real outing.
const sampleGPX = `<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Tramvale" xmlns="http://www.topografix.com/GPX/1/1" xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
<metadata><name>Example</name></metadata>
<trk><name>Example</name><trkseg>
<trkpt lat="42.360500" lon="1.901200"><ele>1210.0</ele><time>2025-06-14T07:30:00Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.362361" lon="1.901623"><ele>1219.3</ele><time>2025-06-14T07:33:04Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.364192" lon="1.902140"><ele>1228.8</ele><time>2025-06-14T07:36:07Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.365964" lon="1.902745"><ele>1237.0</ele><time>2025-06-14T07:39:03Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.367649" lon="1.903433"><ele>1243.0</ele><time>2025-06-14T07:41:47Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.369223" lon="1.904196"><ele>1246.5</ele><time>2025-06-14T07:44:16Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.370664" lon="1.905028"><ele>1248.1</ele><time>2025-06-14T07:46:31Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.371954" lon="1.905921"><ele>1248.7</ele><time>2025-06-14T07:48:34Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.373081" lon="1.906871"><ele>1249.6</ele><time>2025-06-14T07:50:27Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374036" lon="1.907870"><ele>1252.3</ele><time>2025-06-14T07:52:15Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374816" lon="1.908912"><ele>1257.8</ele><time>2025-06-14T07:54:02Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375423" lon="1.909993"><ele>1267.0</ele><time>2025-06-14T07:55:54Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375862" lon="1.911105"><ele>1279.9</ele><time>2025-06-14T07:57:54Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376145" lon="1.912246"><ele>1296.2</ele><time>2025-06-14T08:00:06Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376287" lon="1.913409"><ele>1314.7</ele><time>2025-06-14T08:02:28Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376305" lon="1.914592"><ele>1334.2</ele><time>2025-06-14T08:04:55Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376221" lon="1.915790"><ele>1353.1</ele><time>2025-06-14T08:07:20Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376057" lon="1.917001"><ele>1370.1</ele><time>2025-06-14T08:09:37Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375836" lon="1.918221"><ele>1384.2</ele><time>2025-06-14T08:11:42Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375583" lon="1.919448"><ele>1395.1</ele><time>2025-06-14T08:13:35Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375320" lon="1.920682"><ele>1403.0</ele><time>2025-06-14T08:15:18Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375068" lon="1.921919"><ele>1408.8</ele><time>2025-06-14T08:16:54Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374847" lon="1.923159"><ele>1413.6</ele><time>2025-06-14T08:18:26Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374671" lon="1.924402"><ele>1419.0</ele><time>2025-06-14T08:19:59Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374554" lon="1.925645"><ele>1426.1</ele><time>2025-06-14T08:21:38Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374502" lon="1.926889"><ele>1436.0</ele><time>2025-06-14T08:23:26Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.6</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374520" lon="1.928133"><ele>1449.1</ele><time>2025-06-14T08:25:26Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.6</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374605" lon="1.929377"><ele>1465.2</ele><time>2025-06-14T08:27:39Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374753" lon="1.930620"><ele>1483.5</ele><time>2025-06-14T08:30:03Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374953" lon="1.931861"><ele>1502.8</ele><time>2025-06-14T08:32:33Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375191" lon="1.933100"><ele>1521.6</ele><time>2025-06-14T08:35:01Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375451" lon="1.934336"><ele>1538.5</ele><time>2025-06-14T08:37:20Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375712" lon="1.935566"><ele>1552.3</ele><time>2025-06-14T08:39:25Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375952" lon="1.936790"><ele>1562.5</ele><time>2025-06-14T08:41:15Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376147" lon="1.938006"><ele>1569.0</ele><time>2025-06-14T08:42:51Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376274" lon="1.939211"><ele>1572.4</ele><time>2025-06-14T08:44:16Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376310" lon="1.940402"><ele>1573.9</ele><time>2025-06-14T08:45:33Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376233" lon="1.941575"><ele>1574.7</ele><time>2025-06-14T08:46:48Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.376022" lon="1.942728"><ele>1576.4</ele><time>2025-06-14T08:48:06Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375663" lon="1.943855"><ele>1580.1</ele><time>2025-06-14T08:49:32Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.375141" lon="1.944952"><ele>1586.4</ele><time>2025-06-14T08:51:11Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.374448" lon="1.946014"><ele>1595.5</ele><time>2025-06-14T08:53:06Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.373580" lon="1.947035"><ele>1606.8</ele><time>2025-06-14T08:55:17Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.372539" lon="1.948010"><ele>1619.3</ele><time>2025-06-14T08:57:41Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.371329" lon="1.948933"><ele>1631.6</ele><time>2025-06-14T09:00:14Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.369961" lon="1.949796"><ele>1642.2</ele><time>2025-06-14T09:02:51Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.368452" lon="1.950595"><ele>1649.9</ele><time>2025-06-14T09:05:28Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.366819" lon="1.951321"><ele>1653.9</ele><time>2025-06-14T09:08:02Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.365087" lon="1.951968"><ele>1653.9</ele><time>2025-06-14T09:10:32Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.363282" lon="1.952530"><ele>1650.2</ele><time>2025-06-14T09:12:57Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.361433" lon="1.953001"><ele>1643.8</ele><time>2025-06-14T09:15:18Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>13.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.359567" lon="1.953374"><ele>1636.0</ele><time>2025-06-14T09:27:36Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.357718" lon="1.953644"><ele>1628.3</ele><time>2025-06-14T09:29:52Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.355913" lon="1.953804"><ele>1622.0</ele><time>2025-06-14T09:32:07Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.354181" lon="1.953852"><ele>1618.0</ele><time>2025-06-14T09:34:21Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.352548" lon="1.953781"><ele>1616.6</ele><time>2025-06-14T09:36:34Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.351039" lon="1.953589"><ele>1617.8</ele><time>2025-06-14T09:38:44Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.349671" lon="1.953273"><ele>1620.6</ele><time>2025-06-14T09:40:47Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.348461" lon="1.952831"><ele>1623.7</ele><time>2025-06-14T09:42:40Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.347420" lon="1.952262"><ele>1625.9</ele><time>2025-06-14T09:44:20Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346552" lon="1.951566"><ele>1625.7</ele><time>2025-06-14T09:45:44Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345859" lon="1.950743"><ele>1622.0</ele><time>2025-06-14T09:46:52Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345337" lon="1.949796"><ele>1614.5</ele><time>2025-06-14T09:47:59Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344978" lon="1.948727"><ele>1603.2</ele><time>2025-06-14T09:49:16Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344767" lon="1.947540"><ele>1588.9</ele><time>2025-06-14T09:50:43Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.6</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344690" lon="1.946239"><ele>1572.7</ele><time>2025-06-14T09:52:19Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344726" lon="1.944831"><ele>1556.2</ele><time>2025-06-14T09:54:00Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>14.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344853" lon="1.943322"><ele>1540.7</ele><time>2025-06-14T09:55:42Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345048" lon="1.941720"><ele>1527.5</ele><time>2025-06-14T09:57:22Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345288" lon="1.940033"><ele>1517.0</ele><time>2025-06-14T09:58:59Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345549" lon="1.938271"><ele>1509.5</ele><time>2025-06-14T10:00:32Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345809" lon="1.936443"><ele>1504.4</ele><time>2025-06-14T10:02:14Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346047" lon="1.934560"><ele>1500.6</ele><time>2025-06-14T10:04:02Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346247" lon="1.932633"><ele>1496.6</ele><time>2025-06-14T10:05:52Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346395" lon="1.930673"><ele>1491.2</ele><time>2025-06-14T10:07:40Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346480" lon="1.928692"><ele>1483.2</ele><time>2025-06-14T10:09:23Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.6</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346498" lon="1.926702"><ele>1471.8</ele><time>2025-06-14T10:11:13Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346446" lon="1.924716"><ele>1456.9</ele><time>2025-06-14T10:13:12Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346329" lon="1.922744"><ele>1439.0</ele><time>2025-06-14T10:15:18Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>15.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346153" lon="1.920799"><ele>1419.2</ele><time>2025-06-14T10:17:29Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345932" lon="1.918892"><ele>1398.9</ele><time>2025-06-14T10:19:41Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345680" lon="1.917035"><ele>1379.4</ele><time>2025-06-14T10:21:48Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.4</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345417" lon="1.915239"><ele>1362.2</ele><time>2025-06-14T10:23:47Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345164" lon="1.913513"><ele>1348.2</ele><time>2025-06-14T10:25:34Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344943" lon="1.911868"><ele>1337.7</ele><time>2025-06-14T10:27:09Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344779" lon="1.910311"><ele>1330.3</ele><time>2025-06-14T10:28:32Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344695" lon="1.908852"><ele>1325.3</ele><time>2025-06-14T10:29:50Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344713" lon="1.907497"><ele>1321.4</ele><time>2025-06-14T10:31:04Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>16.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.344855" lon="1.906252"><ele>1317.2</ele><time>2025-06-14T10:32:11Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345138" lon="1.905124"><ele>1311.3</ele><time>2025-06-14T10:33:15Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.345577" lon="1.904115"><ele>1302.9</ele><time>2025-06-14T10:34:24Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.1</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346184" lon="1.903229"><ele>1291.5</ele><time>2025-06-14T10:35:42Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.2</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.346964" lon="1.902470"><ele>1277.5</ele><time>2025-06-14T10:37:11Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.3</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.347919" lon="1.901837"><ele>1261.7</ele><time>2025-06-14T10:38:51Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.5</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.349046" lon="1.901332"><ele>1245.4</ele><time>2025-06-14T10:40:39Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.6</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.350336" lon="1.900953"><ele>1230.0</ele><time>2025-06-14T10:42:31Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.7</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.351777" lon="1.900699"><ele>1217.0</ele><time>2025-06-14T10:44:24Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.8</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.353351" lon="1.900569"><ele>1207.5</ele><time>2025-06-14T10:46:16Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>17.9</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.355036" lon="1.900558"><ele>1202.3</ele><time>2025-06-14T10:48:24Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>18.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.356808" lon="1.900662"><ele>1201.3</ele><time>2025-06-14T10:50:49Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>18.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.358639" lon="1.900878"><ele>1204.1</ele><time>2025-06-14T10:53:30Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>18.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
<trkpt lat="42.360500" lon="1.901200"><ele>1210.0</ele><time>2025-06-14T10:56:23Z</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:atemp>18.0</gpxtpx:atemp></gpxtpx:TrackPointExtension></extensions></trkpt>
</trkseg></trk>
</gpx>
`;

/** The guides' example file. */
export const sampleFile: GPXFile = parseGPX(sampleGPX);
