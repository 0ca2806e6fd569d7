// Every tool that has a panel registers it on import; the editor and the help centre's tool rail list the
// same tools.
import '../tools/tool';
import '../tools/offline-maps';
import '../tools/waypoint';
import '../tools/scissors';
import '../tools/reduce';
import '../tools/clean';
import '../tools/merge';
import '../tools/extract';
import '../tools/elevation';
import '../tools/time';
import '../tools/routing/panel';
import '../planner/panels';
