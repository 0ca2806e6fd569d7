import { loadFiles } from './load';

/** Opens the system's file chooser for GPX files and loads the chosen ones. */
export function triggerFileInput(): void {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.gpx';
    input.multiple = true;
    input.addEventListener('change', () => {
        if (input.files && input.files.length > 0) void loadFiles([...input.files]);
    });
    input.click();
}
