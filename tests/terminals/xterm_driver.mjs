// SPDX-License-Identifier: MIT
// Runs a program in the headless terminal engine of xterm.js on a pseudo-terminal of 80x25,
// for the C++ tour tests, which talk to it one line at a time on its standard streams:
//   send HEX   types the UTF-8 bytes HEX at the keyboard
//   capture    prints the screen: 25 lines of 80 cells "HEX,WIDTH,FG,BG,FLAGS" (HEX the cell's
//              UTF-8, "-" for none; FG and BG -1 for the default colour, else the palette
//              index; FLAGS bit n for SGR n), then "cursor ROW COLUMN" and "end"
//   quit       ends the program and the driver
// It prints "ready" once the program runs, or "error REASON" and ends when it cannot start.
//
// Usage: node xterm_driver.mjs UNICODE_VERSION PROGRAM [ARGUMENT...]  (UNICODE_VERSION 6, the
// default widths, or 11 with the Unicode 11 addon; the arguments go to the program)
import { createRequire } from 'node:module';
import readline from 'node:readline';

const require = createRequire(import.meta.url);
const [unicodeVersion, program, ...programArguments] = process.argv.slice(2);

let headless, Unicode11Addon, pty;
try {
  headless = require('@xterm/headless');
  ({ Unicode11Addon } = require('@xterm/addon-unicode11'));
  pty = require('node-pty');
} catch (error) {
  console.log(`error the node packages are not installed (npm ci in tests/terminals): ${error.message.split('\n')[0]}`);
  process.exit(0);
}

const terminal = new headless.Terminal({ cols: 80, rows: 25, allowProposedApi: true, scrollback: 0 });
if (unicodeVersion === '11') {
  terminal.loadAddon(new Unicode11Addon());
  terminal.unicode.activeVersion = '11';
}

let child;
try {
  child = pty.spawn(program, programArguments, {
    name: 'xterm-256color',
    cols: 80,
    rows: 25,
    cwd: process.cwd(),
    env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', TERM: 'xterm-256color' },
  });
} catch (error) {
  console.log(`error node-pty cannot start the program: ${error.message}`);
  process.exit(0);
}
child.onData((data) => terminal.write(data));
// The terminal's answers to queries go back to the program, as a terminal's do.
terminal.onData((data) => {
  try {
    child.write(data);
  } catch {
    // the program has ended
  }
});

function colour(isDefault, isPalette, value) {
  if (isDefault) return -1;
  return isPalette ? value : 1000 + value;
}

function flags(cell) {
  let bits = 0;
  if (cell.isBold()) bits |= 1 << 1;
  if (cell.isDim()) bits |= 1 << 2;
  if (cell.isItalic()) bits |= 1 << 3;
  if (cell.isUnderline()) bits |= 1 << 4;
  if (cell.isBlink()) bits |= 1 << 5;
  if (cell.isInverse()) bits |= 1 << 7;
  if (cell.isInvisible()) bits |= 1 << 8;
  if (cell.isStrikethrough()) bits |= 1 << 9;
  return bits;
}

function capture() {
  const buffer = terminal.buffer.active;
  const lines = [];
  const cell = buffer.getNullCell();
  for (let y = 0; y < 25; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    const cells = [];
    for (let x = 0; x < 80; x++) {
      line.getCell(x, cell);
      const width = cell.getWidth();
      const chars = width === 0 ? '' : cell.getChars() || ' ';
      const hex = chars === '' ? '-' : Buffer.from(chars, 'utf8').toString('hex');
      const fg = colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor());
      const bg = colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor());
      cells.push(`${hex},${width},${fg},${bg},${flags(cell)}`);
    }
    lines.push(cells.join(' '));
  }
  lines.push(`cursor ${buffer.cursorY + 1} ${buffer.cursorX + 1}`);
  lines.push('end');
  process.stdout.write(lines.join('\n') + '\n');
}

const input = readline.createInterface({ input: process.stdin });
input.on('line', (line) => {
  const [command, argument] = line.split(' ');
  if (command === 'send') {
    child.write(Buffer.from(argument, 'hex').toString('utf8'));
  } else if (command === 'capture') {
    // Everything written so far is parsed before the callback.
    terminal.write('', capture);
  } else if (command === 'quit') {
    input.close();
  }
});
input.on('close', () => {
  try {
    child.kill();
  } catch {
    // the program has ended already
  }
  process.exit(0);
});
console.log('ready');
