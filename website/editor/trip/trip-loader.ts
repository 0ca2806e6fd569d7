// How a tab reads its rows: after the field edits already sent, and only the latest read is shown.
import { commitsAnswered } from './commit-field';
import { runTripAction } from './trip-action';

export function tripLoader<Rows>(
    read: (projectId: string) => Promise<Rows>,
    show: (rows: Rows) => void,
): (projectId: string) => Promise<void> {
    let latest = 0;
    return (projectId) => {
        const call = ++latest;
        return runTripAction(async () => {
            await commitsAnswered();
            const rows = await read(projectId);
            // An answer overtaken by a later read (another project, or a newer state) is dropped.
            if (call === latest) show(rows);
        });
    };
}
