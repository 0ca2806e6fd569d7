// The editor's menu bar and file tree over the real document store (the browser's IndexedDB), with the
// account module loaded after mount as the site's layout does: the projects panel's way in and out.
// Only tests load it.
import './account.css';
import { mount } from 'svelte';
import { get } from 'svelte/store';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import { fileActions, fileStateCollection, loadFiles } from '../../../store';
import { connectEditorData } from '../../../editor/page-mount';
import { session } from '../../session-state';
import ProjectsBed from './ProjectsBed.svelte';

i18n.init('en', en);

const ready = connectEditorData().then(() => {
    mount(ProjectsBed, { target: document.getElementById('app')! });
    return import('../../backend');
});

Object.assign(window, {
    bed: {
        ready: () => ready.then(() => true),
        state: () => ({ email: get(session)?.user.email ?? null }),
        open: (name: string, text: string) =>
            loadFiles([new File([text], name, { type: 'application/gpx+xml' })]).then(() => undefined),
        files: () =>
            [...get(fileStateCollection).keys()].map((id) => ({
                id,
                name: fileStateCollection.getFile(id)?.metadata.name ?? '',
            })),
        reverseSelection: () => fileActions.reverseSelection(),
    },
});
