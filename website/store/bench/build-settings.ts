// Outside Vite the build settings are not compiled in: give the benchmark the ones the environment names.
import { buildSettingsDefine } from '../../settings/env.js';

Object.assign(globalThis, { __BUILD_SETTINGS__: JSON.parse(buildSettingsDefine(process.env).__BUILD_SETTINGS__) });
