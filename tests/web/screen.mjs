// SPDX-License-Identifier: MIT
// The cells of the page's terminal and of the target console, and how they are compared.
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {root} from './page.mjs';

const nativeDir = process.env.BPCONSULT_NATIVE_BUILD ?? join(root, 'build/dev');
export const helperPath = join(nativeDir, 'tests/web_expected');
export const programPath = join(nativeDir, 'bpconsult');

export function missingNativeBuild() {
  for (const path of [helperPath, programPath]) {
    if (!existsSync(path)) return `${path} is missing (build the dev preset first)`;
  }
  return null;
}

// Escapes for the helper's step lines.
function escape(text) {
  return text.replace(/\\/g, '\\\\').replace(/\r/g, '\\r').replace(/\n/g, '\\n')
      .replace(/\x08/g, '\\b').replace(/\x1b/g, '\\e').replace(/\t/g, '\\t');
}

// The target console's screen after each step, from tests/helpers/web_expected, for the
// program started with the arguments.
export function expectedScreens(steps, args = []) {
  const lines = steps.map((step) => `${escape(step.input ?? '')}\t${escape(step.echo ?? '')}\n`);
  const output = execFileSync(helperPath, [programPath, ...args],
      {input: lines.join(''), encoding: 'utf8'});
  return output.trim().split('\n').map((line) => JSON.parse(line));
}

// The page's screen in the same form: xterm.js's buffer cells and cursor.
export function shownScreen(page) {
  return page.evaluate(() => {
    const buffer = window.bpconsult.terminal.buffer.active;
    const cell = buffer.getNullCell();
    const rows = [];
    for (let y = 0; y < 25; y += 1) {
      const line = buffer.getLine(buffer.viewportY + y);
      const row = [];
      for (let x = 0; x < 80; x += 1) {
        line.getCell(x, cell);
        let text = cell.getChars();
        const width = cell.getWidth();
        if (text === '' && width === 1) text = ' ';
        const color = (palette, isDefault, value) => (isDefault ? -1 : palette ? value : 1000 + value);
        const flag = (set, n) => (set ? 1 << n : 0);
        row.push([
          text, width,
          color(cell.isFgPalette(), cell.isFgDefault(), cell.getFgColor()),
          color(cell.isBgPalette(), cell.isBgDefault(), cell.getBgColor()),
          flag(cell.isBold(), 1) | flag(cell.isDim(), 2) | flag(cell.isItalic(), 3) |
              flag(cell.isUnderline(), 4) | flag(cell.isBlink(), 5) | flag(cell.isInverse(), 7) |
              flag(cell.isInvisible(), 8) | flag(cell.isStrikethrough(), 9),
        ]);
      }
      rows.push(row);
    }
    return {cursor: [buffer.cursorY + 1, Math.min(buffer.cursorX + 1, 80)], rows};
  });
}

const UNDERLINE = 1 << 4;
const INVERSE = 1 << 7;

// Whether two cells look alike. On a blank only what a blank shows counts (underline,
// inverse, background), not its foreground or blink.
function sameCell(expected, shown) {
  const [text, width, fg, bg, flags] = expected;
  const [shownText, shownWidth, shownFg, shownBg, shownFlags] = shown;
  if (text !== shownText || width !== shownWidth || bg !== shownBg) return false;
  if (text === ' ' || text === '') {
    const visible = UNDERLINE | INVERSE;
    return (flags & visible) === (shownFlags & visible);
  }
  return fg === shownFg && flags === shownFlags;
}

function render(screen) {
  return screen.rows.map((row, y) => `${String(y + 1).padStart(2)}|${row.map((c) => c[0]).join('')}|`)
      .join('\n');
}

// The differences between the two screens, in words ('' when they look alike).
export function differences(expected, shown) {
  const found = [];
  if (expected.cursor[0] !== shown.cursor[0] || expected.cursor[1] !== shown.cursor[1]) {
    found.push(`cursor: expected ${expected.cursor}, shown ${shown.cursor}`);
  }
  for (let y = 0; y < 25; y += 1) {
    for (let x = 0; x < 80; x += 1) {
      if (sameCell(expected.rows[y][x], shown.rows[y][x])) continue;
      if (found.length < 12) {
        found.push(`row ${y + 1} column ${x + 1}: expected ${JSON.stringify(expected.rows[y][x])}, ` +
                   `shown ${JSON.stringify(shown.rows[y][x])}`);
      }
    }
  }
  if (found.length === 0) return '';
  return `${found.join('\n')}\nexpected:\n${render(expected)}\nshown:\n${render(shown)}`;
}

// Where the page draws a character off its cells: every span of xterm.js's rows (DOM
// renderer) must start at its first cell and be as wide as its cells, a two-cell character
// exactly two. Lists the first few spans that are not, with their row.
export function misplacedGlyphs(page) {
  return page.evaluate(() => {
    const terminal = window.bpconsult.terminal;
    const buffer = terminal.buffer.active;
    const cellWidth = terminal._core._renderService.dimensions.css.cell.width;
    const rows = document.querySelectorAll('.xterm-rows > div');
    const cell = buffer.getNullCell();
    const found = [];
    rows.forEach((rowElement, y) => {
      const line = buffer.getLine(buffer.viewportY + y);
      const rowLeft = rowElement.getBoundingClientRect().left;
      let x = 0;
      for (const span of rowElement.children) {
        const first = x;
        let chars = 0;
        const text = span.textContent;
        while (chars < text.length && x < 80) {
          line.getCell(x, cell);
          x += 1;
          if (cell.getWidth() === 0) continue;
          chars += Math.max(cell.getChars().length, 1);
          if (cell.getWidth() === 2) x += 1;
        }
        const rect = span.getBoundingClientRect();
        const left = rowLeft + first * cellWidth;
        const width = (x - first) * cellWidth;
        if (Math.abs(rect.left - left) > 0.5 || Math.abs(rect.width - width) > 0.5) {
          if (found.length < 8) {
            found.push(`row ${y + 1}, "${text}" at column ${first + 1}: ` +
                       `${rect.width.toFixed(2)} px wide at ${(rect.left - rowLeft).toFixed(2)}, ` +
                       `its cells ${width.toFixed(2)} px at ${(left - rowLeft).toFixed(2)}`);
          }
        }
      }
    });
    return found;
  });
}
