import type { EntryGenerator, PageLoad } from './$types';
import { inEveryLanguage } from '../../../../site/pages/entries';
import { toolPageData } from '../../../../site/pages/page-data';
import { toolSlugs } from '../../../../site/pages/tools';

export const entries: EntryGenerator = () => inEveryLanguage(toolSlugs.map((slug) => ({ slug })));

export const load: PageLoad = ({ params }) => toolPageData(params.slug, params.language);
