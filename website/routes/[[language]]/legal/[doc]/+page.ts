import type { EntryGenerator, PageLoad } from './$types';
import { legalDocIds } from '../../../../shell/product/legal-links';
import { inEveryLanguage } from '../../../../site/pages/entries';
import { legalPageData } from '../../../../site/pages/page-data';

export const entries: EntryGenerator = () => inEveryLanguage(legalDocIds.map((doc) => ({ doc })));

export const load: PageLoad = ({ params }) => legalPageData(params.doc, params.language);
