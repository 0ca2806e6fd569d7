// Every action of the trip tabs: a failure is told with its own message, and the tab keeps its state.
import { toast } from '../toast';

export async function runTripAction(action: () => Promise<unknown>): Promise<void> {
    try {
        await action();
    } catch (error) {
        toast.error(error instanceof Error ? error.message : String(error));
    }
}
