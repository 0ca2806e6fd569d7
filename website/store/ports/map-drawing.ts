// What the store needs of the map's drawing: whether it is still drawing an edited line. The map's file
// layers provide it once the map is there; until then, and after, nothing is being drawn.

let drawing: () => Promise<unknown> | undefined = () => undefined;

/** Installs the map's answer; returns the call that takes it back. */
export function provideLinesDrawing(edited: () => Promise<unknown> | undefined): () => void {
    drawing = edited;
    return () => {
        if (drawing === edited) drawing = () => undefined;
    };
}

/** Settles once the edited lines the map has been given so far are drawn; none when none is on its way. */
export function linesDrawing(): Promise<unknown> | undefined {
    return drawing();
}
