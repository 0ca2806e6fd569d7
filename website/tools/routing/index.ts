export { computeRoute, routeOrFallback, setRoutingEndpoints, resetOfflineNotice } from './route';
export { straightLineRoute, fillMissingElevations } from './straight-line';
export { parseWayTags } from './brouter';
export { RoutingError, RoutingUnavailable, routingErrorMessage, routingErrorTexts } from './errors';
export { routingProfiles, brouterFallbackProfiles, privateRoadModels } from './profiles';
export { setRoutingTimeout, ROUTING_TIMEOUT_MS } from './request';
