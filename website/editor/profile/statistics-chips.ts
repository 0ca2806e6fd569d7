/** Which of the optional chips the statistics panel has room for. */
export function shownChips(
    orientation: 'vertical' | 'horizontal',
    width: number,
    height: number,
): { speed: boolean; time: boolean } {
    const wide = (limit: number) => orientation === 'horizontal' && width > limit;
    return { speed: height > 120 || wide(450), time: height > 150 || wide(620) };
}
