// SPDX-License-Identifier: MIT
// The screen's text, from the characters of its cells: the rows without the frame pieces, the
// same rows as the blocks of the reading view and of the text for a screen reader (headings,
// paragraphs and tables), and the keys that the program asks for at its wait. Pure functions
// of the cells: a screen is an array of rows, a row an array of one string per column ('' in
// the second column of a wide character).

// The frame pieces as the page shows them: the corner and the side edge are frame pieces
// wherever they stand (no text of the program uses them); the top and bottom edge, 一, is
// one where it stands beside another piece of a frame, not in a word such as 一患者.
const CORNER = '\u203b';
const SIDE = '\uff5c';
const EDGE = '\u4e00';
const IDEOGRAPHIC_SPACE = '\u3000';

// A row's characters with the frame pieces as blanks; framed: whether it held a top or
// bottom edge (a frame's title stands there).
function unframed(cells) {
  const chars = cells.filter((c) => c !== '').map((c) => c || ' ');
  const frame = (c) => c === CORNER || c === EDGE;
  let framed = false;
  const text = chars.map((c, i) => {
    if (c === CORNER || c === SIDE) return ' ';
    if (c === EDGE && (frame(chars[i - 1]) || frame(chars[i + 1]))) {
      framed = true;
      return ' ';
    }
    return c;
  });
  return {chars: text, framed};
}

// A row as text: frame pieces and runs of blanks dropped.
export function rowText(cells) {
  return unframed(cells).chars.join('').replace(/\s+/g, ' ').trim();
}

export const screenRows = (screen) => screen.map(rowText);

// The row's pieces of text where `gap` columns of blanks (an ideographic space is two) part
// them: [{x: column, text}].
function segments(cells, gap) {
  const {chars} = unframed(cells);
  // The column of each character (a wide one takes two).
  const columns = [];
  cells.forEach((c, x) => {
    if (c !== '') columns.push(x);
  });
  const found = [];
  let start = -1;
  let blanks = 0;
  const close = (end) => {
    if (start < 0) return;
    found.push({x: columns[start], text: chars.slice(start, end).join('').trim()});
    start = -1;
  };
  chars.forEach((c, i) => {
    if (c === IDEOGRAPHIC_SPACE || c === ' ') {
      blanks += c === ' ' ? 1 : 2;
      if (blanks >= gap) close(i);
      return;
    }
    if (start < 0) start = i;
    blanks = 0;
  });
  close(chars.length);
  return found;
}

const isRule = (text) => /^-{4,}$/.test(text);
const ruleRow = (parts) => parts.length > 0 && parts.every((part) => isRule(part.text));

// The rows as blocks: {heading}, {text} and {table: {head: [...], rows: [[...]]}}. Rules of
// "-" are dropped, a table is a heading row over a rule with the rows below it in the
// heading's columns, a row of one phrase repeated (the title's cascade) says it once, and a
// row that says what the one before it said is left out.
export function screenBlocks(screen) {
  const rows = screen.map((cells) => ({
    parts: segments(cells, 2),
    words: segments(cells, 1),
    framed: unframed(cells).framed,
    text: rowText(cells),
  }));
  const blocks = [];
  let last = null;
  const add = (block) => {
    const key = JSON.stringify(block);
    if (key !== last) blocks.push(block);
    last = key;
  };
  for (let y = 0; y < rows.length; y += 1) {
    const {parts, framed, text} = rows[y];
    if (text === '' || ruleRow(parts)) continue;
    if (parts.length >= 2 && rows[y + 1] && ruleRow(rows[y + 1].parts)) {
      y = table(rows, y, add);
      continue;
    }
    const words = text.split(' ');
    const said = words.every((word) => word === words[0]) ? words[0] : text;
    add(framed ? {heading: said} : {text: said});
  }
  return blocks;
}

// The table whose heading row is y; returns the last row it takes. Its columns start where a
// row of its body has as many pieces as the heading (the heading's own words may stand
// beside them), else where the heading's pieces start; a word belongs to the last column
// that starts at most two columns after it.
function table(rows, y, add) {
  const head = rows[y].parts;
  let starts = head.map((part) => part.x);
  let end = y + 1;
  const body = [];
  for (let row = y + 2; row < rows.length; row += 1) {
    const {parts} = rows[row];
    if (ruleRow(parts)) {
      end = row;
      continue;
    }
    if (parts.length === 0) break;
    body.push(row);
    end = row;
  }
  const full = body.find((row) => rows[row].parts.filter((part) => !isRule(part.text)).length === head.length);
  if (full !== undefined) starts = rows[full].parts.map((part) => part.x);
  const column = (x) => Math.max(0, starts.findLastIndex((start) => start <= x + 2));
  const aligned = (x) => starts.some((start) => Math.abs(start - x) <= 2);
  // After a rule, the table goes on only with a row in its columns.
  const cellRows = [];
  let last = y + 1;
  for (let row = y + 2; row <= end; row += 1) {
    const {parts, words} = rows[row];
    if (ruleRow(parts)) {
      last = row;
      continue;
    }
    const content = words.filter((word) => !isRule(word.text));
    if (last === row - 1 && ruleRow(rows[last].parts) && !aligned(content[0].x)) break;
    const cells = starts.map(() => []);
    for (const word of content) cells[column(word.x)].push(word.text);
    cellRows.push(cells.map((texts) => texts.join(' ')));
    last = row;
  }
  add({table: {head: head.map((part) => part.text), rows: cellRows}});
  return last;
}
// The keys that the program asks for at its wait, from what the screen shows there: at a
// question (the nearest row at or above the cursor that lists the answers, since an answer
// without its period goes on to the next row) its answers, the period, Backspace and Return;
// the menu's letters; under --tutor, why. at a question and the what-if keys where the
// explanation screen's prompt names them; w at the return prompt; and Return anywhere else
// (the sensitivity summary and the why screen take it). Each is [label, bytes, name for a screen reader].
export const RETURN = ['Enter', '\r', 'Enter'];
const BACKSPACE = ['\u232b', '\x7f', '一文字消す'];
const PERIOD = ['.', '.', 'ピリオド'];
const WHY = ['why.', 'why.', 'why. この質問の理由'];
const WHAT_IF = [
  ...[1, 2, 3, 4].map((n) => [String(n), String(n), `${n} 質問${n}を選ぶ`]),
  ['+', '+', '+ 次の値にする'],
  ['-', '-', '- 前の値にする'],
  ['s', 's', 's 感度の要約'],
  ['w', 'w', 'w メニューに戻る'],
];
const ANSWERS = /\(((?:[a-z][a-z-]*\.\s*)+)\)/;
export function keysFor(rows, cursorRow, {tutor = false} = {}) {
  for (let y = Math.min(cursorRow, rows.length - 1); y >= 0; y -= 1) {
    const answers = ANSWERS.exec(rows[y]);
    if (!answers) continue;
    const words = answers[1].trim().split(/\s+/);
    return [...words.map((word) => [word, word, word]), ...(tutor ? [WHY] : []), PERIOD, BACKSPACE,
      RETURN];
  }
  const letters = rows.map((text) => /^([a-z]) ([^ -~].*)$/.exec(text)).filter(Boolean);
  if (letters.length >= 3) {
    return letters.map(([, letter, label]) => [letter, letter, `${letter} ${label}`]);
  }
  // The what-if screen's prompt names its keys ("1-4 質問 +- 答え s 感度").
  if (tutor && rows.some((text) => /1-4 .*\+- .* s /.test(text))) return WHAT_IF;
  const row = rows[cursorRow] ?? '';
  if (/(^| )w( |$)/.test(row)) return [['w', 'w', 'w']];
  return [RETURN];
}
