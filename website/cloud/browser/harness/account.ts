// The account screens over a stand-in editor, with the account module loaded after mount as the site's
// layout does. Only tests load it.
import './account.css';
import { mount } from 'svelte';
import { get } from 'svelte/store';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import { session, sessionReady } from '../../session-state';
import AccountBed from './AccountBed.svelte';

i18n.init('en', en);
mount(AccountBed, { target: document.getElementById('app')! });
void import('../../backend');

Object.assign(window, {
    bed: { state: () => ({ ready: get(sessionReady), email: get(session)?.user.email ?? null }) },
});
