export { loadFile, loadFiles, openDocuments, nameWithoutExtension, reportFileTooLarge, type GPXSource } from './load';
export { readGPXBytes, writeGPXText } from './off-thread';
export { newGPXFile, createFile } from './new-file';
export { triggerFileInput } from './file-input';
export { pasteSelection } from './paste';
export { moveItems } from './move';
export { boundsManager, BoundsManager } from './bounds-manager';
export { decodeGPXBytes, MAX_GPX_FILE_BYTES } from './decode';
