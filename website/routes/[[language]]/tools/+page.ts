import type { PageLoad } from './$types';
import { toolsIndexData } from '../../../site/pages/page-data';

export const load: PageLoad = ({ params }) => toolsIndexData(params.language);
