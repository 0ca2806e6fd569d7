// The bulletins the offline download keeps for an area.
import { provideAvalanchePreload } from '../../map/ports/avalanche';

provideAvalanchePreload(async (bounds, dates, language) => {
    const { preloadAvalancheBulletins } = await import('./bulletins');
    await preloadAvalancheBulletins(bounds, dates, language);
});
