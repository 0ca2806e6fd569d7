// Why a text could not be read as GPX: callers tell a damaged file apart from a file of another kind.

/** The text is not well-formed XML; `line` and `column` (both from 1) are where reading stopped. */
export class GPXSyntaxError extends Error {
    override readonly name = 'GPXSyntaxError';

    constructor(
        readonly reason: string,
        readonly line: number,
        readonly column: number,
    ) {
        super(`Not well-formed XML (line ${line}, column ${column}): ${reason}`);
    }
}

/** The text is well-formed XML without a gpx element at the top. */
export class NotGPXError extends Error {
    override readonly name = 'NotGPXError';

    constructor(readonly rootName: string | undefined) {
        super(rootName === undefined ? 'Not a GPX file: no element' : `Not a GPX file: the top element is ${rootName}`);
    }
}

export type GPXReadError = GPXSyntaxError | NotGPXError;
