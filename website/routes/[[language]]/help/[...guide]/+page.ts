import { error } from '@sveltejs/kit';
import type { EntryGenerator, PageLoad } from './$types';
import type { PageHeadData } from '../../../../site/head/page-head';
import { translate } from '../../../../shell/i18n';
import { GuideNotFound, guideEntries, loadGuide } from '../../../../site/help/load-guide';

export const entries: EntryGenerator = () => guideEntries();

export const load: PageLoad = async ({ params, parent }) => {
    const guide = await loadGuide(params.language, params.guide).catch((failure: unknown) => {
        if (failure instanceof GuideNotFound) error(404, 'Not found');
        throw failure;
    });
    const { dictionary, guideTitles } = await parent();
    const helpTitle = dictionary ? translate(dictionary, 'metadata.help_title') : 'Help center';
    const head: PageHeadData = { title: `${guideTitles[guide.id]} | ${helpTitle}`, languages: 'site' };
    return { ...guide, head };
};
