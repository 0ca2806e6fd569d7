// The configurator alone, in English; only tests load it.
import './harness.css';
import { mount } from 'svelte';
import { i18n } from '../../../shell/i18n';
import en from '../../../locales/en.json';
import EmbeddingPlayground from '../EmbeddingPlayground.svelte';

i18n.init('en', en);
mount(EmbeddingPlayground, { target: document.getElementById('app')! });
