import { toast } from '../toast';

/** Runs one action of a trip tab: a failure is shown with the error's own message, and the tab keeps its state. */
export async function runTripAction(action: () => Promise<unknown>): Promise<boolean> {
    try {
        await action();
        return true;
    } catch (error) {
        toast.error(error instanceof Error ? error.message : String(error));
        return false;
    }
}
