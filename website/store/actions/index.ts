export { fileActions } from './file-actions';
export { getFileIds } from './documents';
export { SplitType, splitAs } from './split-type';
