// SPDX-License-Identifier: MIT
// The font size at which the 80x25 grid fits the room the page leaves it, from the cell that
// the font really draws: the named Japanese monospace font has cells of half its size by its
// size, a fallback other proportions (0.6 x 1.13 em, say), so the size is solved from the
// cell measured at the size in use.

// COMFORTABLE: the row height at which the introduction may stay above the grid; LEGIBLE: the
// smallest at which Japanese reads well (below it the page says so, or offers its reading
// view); the grid grows no larger than LARGEST, and no smaller than SMALLEST.
export const COMFORTABLE = 16;
export const LEGIBLE = 12;
export const LARGEST = 28;
export const SMALLEST = 6;

// The largest size not above `size` (and at most four below it) whose cells are a whole
// number of device pixels wide and high at `ratio` device pixels to the CSS pixel: a wide
// character then fills its two cells exactly, and every cell starts on a device pixel;
// `size` itself where none is. (The frames' side pieces join at any size: style.css.)
export function wholeCells(size, cell, ratio) {
  const whole = (value) => Math.abs(value - Math.round(value)) < 0.02;
  for (let candidate = size; candidate >= Math.max(SMALLEST, size - 4); candidate -= 1) {
    if (whole(candidate * cell.width * ratio) && whole(candidate * cell.height * ratio)) return candidate;
  }
  return size;
}

// room: {width, height: for the grid with the introduction out of view, intro: the height
// the introduction takes}; cell: {width, height} of a cell per pixel of font size; grid:
// {cols, rows}; ratio: device pixels to the CSS pixel. Returns {size, introShown}: the
// introduction stays in view where that leaves rows of at least COMFORTABLE pixels, or costs
// the grid nothing.
export function fontSizeFor(room, cell, grid, ratio = 1) {
  const size = (height) => wholeCells(Math.min(LARGEST, Math.floor(Math.min(
      room.width / (grid.cols * cell.width), height / (grid.rows * cell.height)))), cell, ratio);
  const withIntro = size(room.height - room.intro);
  const without = size(room.height);
  const rowHeight = (fontSize) => fontSize * cell.height;
  if (rowHeight(withIntro) >= COMFORTABLE || withIntro >= without) {
    return {size: Math.max(SMALLEST, withIntro), introShown: true};
  }
  return {size: Math.max(SMALLEST, without), introShown: false};
}
