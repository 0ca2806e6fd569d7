import type { EntryGenerator, PageLoad } from './$types';
import { comparisons } from '../../../../site/comparisons/comparisons';
import { inEveryLanguage } from '../../../../site/pages/entries';
import { comparisonPageData } from '../../../../site/pages/page-data';

export const entries: EntryGenerator = () => inEveryLanguage(comparisons.map(({ slug }) => ({ slug })));

export const load: PageLoad = ({ params }) => comparisonPageData(params.slug, params.language);
