import type { EntryGenerator } from './$types';

// The pages of this route are listed by the content that fills it.
export const entries: EntryGenerator = () => [];
