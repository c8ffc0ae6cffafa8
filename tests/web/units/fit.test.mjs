// SPDX-License-Identifier: MIT
// The font size solved from the cell that the font draws: the grid within its room for the
// named font's cells and for a fallback's, the introduction kept where it costs little.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {COMFORTABLE, fontSizeFor, LARGEST, SMALLEST, wholeCells} from '../../../web/fit.js';

const GRID = {cols: 80, rows: 25};
const NAMED = {width: 0.5, height: 1};
const FALLBACK = {width: 0.6, height: 1.13};

describe('fontSizeFor', () => {
  // [what, room, cell, size, introShown]
  const CASES = [
    ['a desktop, the named font', {width: 1260, height: 740, intro: 120}, NAMED, 24, true],
    ['a desktop, a fallback font', {width: 1260, height: 740, intro: 120}, FALLBACK, 21, true],
    ['a phone held sideways, a fallback', {width: 828, height: 340, intro: 150}, FALLBACK, 12, false],
    // 9 would give cells 4.5 px wide.
    ['a phone held upright', {width: 374, height: 700, intro: 200}, NAMED, 8, true],
    ['a large screen: no larger than LARGEST', {width: 4000, height: 3000, intro: 100}, NAMED, LARGEST, true],
    ['no room: no smaller than SMALLEST', {width: 100, height: 50, intro: 10}, FALLBACK, SMALLEST, true],
  ];
  for (const [what, room, cell, size, introShown] of CASES) {
    test(what, () => {
      const found = fontSizeFor(room, cell, GRID);
      assert.deepEqual(found, {size, introShown});
      if (size > SMALLEST) {
        const height = introShown ? room.height - room.intro : room.height;
        assert.ok(size * cell.width * GRID.cols <= room.width, 'the grid\'s width in its room');
        assert.ok(size * cell.height * GRID.rows <= height, 'the grid\'s height in its room');
      }
    });
  }

  test('the introduction stays where the rows stay COMFORTABLE', () => {
    // Rows of 16 px with it (16 x 25 = 400), 20 px without.
    const room = {width: 2000, height: 500, intro: 100};
    assert.deepEqual(fontSizeFor(room, NAMED, GRID), {size: COMFORTABLE, introShown: true});
    assert.deepEqual(fontSizeFor({...room, intro: 101}, NAMED, GRID), {size: 20, introShown: false});
  });
});

describe('wholeCells', () => {
  // [size, cell, device pixel ratio, size whose cells are whole device pixels]
  const CASES = [
    [21, NAMED, 1, 20],
    [20, NAMED, 1, 20],
    [21, NAMED, 2, 21],
    [17, NAMED, 1.25, 16],
    [20, {width: 0.6, height: 1.15}, 1, 20],
    [21, {width: 0.6, height: 1.15}, 1, 20],
    // None within four pixels: the size stays.
    [14, NAMED, 2.625, 14],
  ];
  for (const [size, cell, ratio, whole] of CASES) {
    test(`${size} px, cells ${cell.width} x ${cell.height} em, ratio ${ratio}`, () => {
      assert.equal(wholeCells(size, cell, ratio), whole);
    });
  }
});
