// SPDX-License-Identifier: MIT
// Screens for the tests of the page's pure parts, written as text: each row becomes the cells
// that xterm.js holds for it, a wide character in two columns ('' in the second), as the
// target console shows Shift-JIS (half-width katakana in one).
const wide = (c) => c.codePointAt(0) > 0x7f && !(c >= '\uff61' && c <= '\uff9f');

export function cells(text, cols = 80) {
  return text.split('\n').map((line) => {
    const row = [];
    for (const c of line) row.push(...(wide(c) ? [c, ''] : [c]));
    while (row.length < cols) row.push(' ');
    return row.slice(0, cols);
  });
}
