import type { IconNode } from 'lucide';
import { escapeHtml } from '../shell/escape-html';

/** SVG text of a line icon in the interface's icon style: a 24 × 24 drawing in the current colour. */
export function iconSvg(node: IconNode, size = 24): string {
    const children = node
        .map(([tag, attributes]) => {
            const attrs = Object.entries(attributes)
                .map(([name, value]) => `${name}="${escapeHtml(String(value))}"`)
                .join(' ');
            return `<${tag} ${attrs}/>`;
        })
        .join('');
    return (
        `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 24 24" fill="none" ` +
        'stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">' +
        children +
        '</svg>'
    );
}

/** The drawing inside an SVG document, without its outer element. */
export const innerSvg = (svg: string): string => svg.replace(/^<svg[^>]*>/, '').replace(/<\/svg>$/, '');
