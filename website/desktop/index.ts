export { initDesktopBridge, type StartupFile } from './bridge';
export { saveAs, type SaveAs } from './save';
export { openWithSystem } from './links';
export { default as WindowControls } from './WindowControls.svelte';
export { finishBeforeClose } from './close-guard';
