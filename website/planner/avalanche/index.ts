// The avalanche tool joins the editor: its panel, loaded when first opened, and the bulletins the offline
// download keeps for an area.
import { provideAvalanchePreload } from '../../map/ports/avalanche';
import { Tool } from '../../tools/tool';
import { registerToolPanel } from '../../tools/tool-panels';

registerToolPanel(Tool.AVALANCHE, { load: () => import('./AvalanchePanel.svelte') });

provideAvalanchePreload(async (bounds, dates, language) => {
    const { preloadAvalancheBulletins } = await import('./bulletins');
    await preloadAvalancheBulletins(bounds, dates, language);
});
