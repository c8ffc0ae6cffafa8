// SPDX-License-Identifier: MIT
// The page on a phone held sideways, with touch only: one consultation typed with the page's
// own keys, which offer at each wait what the program asks for there, cell for cell with the
// target console; the phone's own keyboard does not come unasked, and where it comes (the
// viewport shrinks) the answer line stays in view.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {openBrowser, openProgram, serve, siteDir} from './page.mjs';
import {tour, unavailable} from './steps.mjs';

const why = unavailable();

const MENU = ['a', 'b', 'c', 'd', 'e', 'z'];
const tap = (labels, shows, keys, input, echo) => ({shows, tap: labels, keys, input, echo});
const ANSWERS = ['up.', 'unch.', 'down.', '.', '\u232b', 'Enter'];
const SIDE_EFFECTS = ['low.', 'low-medium.', 'medium-high.', 'high.', '.', '\u232b', 'Enter'];

const offered = (page) => page.locator('#keys button:not(.keyboard)').allTextContents();

// Whether the cursor's cell is inside the visual viewport.
const cursorInView = (page) => page.evaluate(() => {
  const terminal = window.bpconsult.terminal;
  const cell = terminal._core._renderService.dimensions.css.cell;
  const rows = document.querySelector('.xterm-rows').getBoundingClientRect();
  const top = rows.top + terminal.buffer.active.cursorY * cell.height;
  const view = window.visualViewport;
  return top >= 0 && top + cell.height <= view.height;
});

describe('the page on a touch screen', {skip: why ?? false}, () => {
  let server;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  test('one consultation with the on-screen keys only', {timeout: 120_000}, async () => {
    const browser = await openBrowser({viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true});
    try {
      const {page} = browser;
      const problems = await openProgram(page, server.url);
      assert.equal(await page.getAttribute('.xterm-helper-textarea', 'inputmode'), 'none',
          'the phone keyboard stays away while the page has keys');
      await tour(page, [
        {shows: 'title screen', keys: ['w']},
        tap(['w'], 'main menu', MENU, 'w', 'w'),
        tap(['a'], 'question 1', ANSWERS, 'a', 'a'),
        tap(['down.', '\u232b'], 'an answer typed, its period erased', ANSWERS, '', 'down.\b \b'),
        tap(['\u232b', '\u232b', '\u232b', '\u232b', 'up.', 'Enter'], 'question 2', ANSWERS, 'up.\n',
            '\b \b\b \b\b \b\b \bup.\r'),
        tap(['unch.', 'Enter'], 'question 3', ANSWERS, 'unch.\n', 'unch.\r'),
        tap(['down.', 'Enter'], 'question 4', SIDE_EFFECTS, 'down.\n', 'down.\r'),
        tap(['low-medium.', 'Enter'], 'echo screen', ['Enter'], 'low-medium.\n', 'low-medium.\r'),
        tap(['Enter'], 'result screen', ['w'], '\r', '\r'),
        tap(['w'], 'main menu again', MENU, 'w', 'w'),
      ], {
        check: async (step) => {
          assert.deepEqual(await offered(page), step.keys, `the keys offered at the ${step.shows}`);
          assert.ok(await cursorInView(page), `the cursor's row in view at the ${step.shows}`);
        },
      });
      // The phone's keyboard, once asked for, takes the lower part of the viewport: the grid
      // is fitted again above it.
      await page.locator('#keys .keyboard').tap();
      assert.equal(await page.getAttribute('.xterm-helper-textarea', 'inputmode'), 'text');
      await page.setViewportSize({width: 844, height: 200});
      await page.waitForFunction(() => window.bpconsult.terminal.options.fontSize <= 7);
      assert.ok(await cursorInView(page), 'the cursor\'s row above the keyboard');
      // The keyboard key again puts the phone's keyboard away, for good: the next focus on
      // the terminal brings no keyboard unasked.
      await page.locator('#keys .keyboard').tap();
      assert.equal(await page.getAttribute('.xterm-helper-textarea', 'inputmode'), 'none');
      await page.evaluate(() => window.bpconsult.terminal.focus());
      assert.equal(await page.getAttribute('.xterm-helper-textarea', 'inputmode'), 'none');
      assert.deepEqual(problems, [], 'errors, failed requests or requests outside the site');
    } finally {
      await browser.close();
    }
  });

  // 「学習モード」 (--tutor) with the on-screen keys only: why. at a question, and on the
  // explanation screen one what-if change (question 1, its next value) and the sensitivity
  // summary, cell for cell with the target console.
  test('the tutor with the on-screen keys', {timeout: 120_000}, async () => {
    const browser = await openBrowser({viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true});
    try {
      const {page} = browser;
      await page.addInitScript(() => localStorage.setItem('bpconsult.tutor', '1'));
      await openProgram(page, server.url);
      const TUTOR_ANSWERS = ['up.', 'unch.', 'down.', 'why.', '.', '\u232b', 'Enter'];
      const WHAT_IF = ['1', '2', '3', '4', '+', '-', 's', 'w'];
      const enter = (shows, keys) => tap(['Enter'], shows, keys, '\r', '\r');
      await tour(page, [
        {shows: 'title screen', keys: ['w']},
        tap(['w'], 'main menu', MENU, 'w', 'w'),
        tap(['a'], 'question 1', TUTOR_ANSWERS, 'a', 'a'),
        tap(['why.', 'Enter'], 'why question 1 is asked', ['Enter'], 'why.\n', 'why.\r'),
        enter('question 1 again', TUTOR_ANSWERS),
        tap(['up.', 'Enter'], 'question 2', TUTOR_ANSWERS, 'up.\n', 'up.\r'),
        tap(['unch.', 'Enter'], 'question 3', TUTOR_ANSWERS, 'unch.\n', 'unch.\r'),
        tap(['down.', 'Enter'], 'question 4', ['low.', 'low-medium.', 'medium-high.', 'high.', 'why.', '.', '\u232b', 'Enter'],
            'down.\n', 'down.\r'),
        tap(['low-medium.', 'Enter'], 'echo screen', ['Enter'], 'low-medium.\n', 'low-medium.\r'),
        enter('result screen', ['Enter']),
        enter('the what-if screen', WHAT_IF),
        tap(['1'], 'question 1 chosen', WHAT_IF, '1', ''),
        tap(['+'], 'question 1 at its next value', WHAT_IF, '+', ''),
        tap(['s'], 'the sensitivity summary', ['Enter'], 's', ''),
        enter('the what-if screen again', WHAT_IF),
        tap(['w'], 'main menu after the what-if screen', MENU, 'w', 'w'),
      ], {
        args: ['--tutor'],
        check: async (step) => {
          assert.deepEqual(await offered(page), step.keys, `the keys offered at the ${step.shows}`);
        },
      });
    } finally {
      await browser.close();
    }
  });

  // Return on an empty answer, then on one without its period: the program reads on below the
  // question, and the page still offers the answers and the period, which finish it.
  test('an unfinished answer finished with the on-screen keys', {timeout: 120_000}, async () => {
    const browser = await openBrowser({viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true});
    try {
      const {page} = browser;
      await openProgram(page, server.url);
      await tour(page, [
        {shows: 'title screen', keys: ['w']},
        tap(['w'], 'main menu', MENU, 'w', 'w'),
        tap(['a'], 'question 1', ANSWERS, 'a', 'a'),
        tap(['Enter'], 'an empty answer read on', ANSWERS, '\n', '\r'),
        tap(['up.', '\u232b', 'Enter'], 'an answer without its period read on', ANSWERS, 'up\n', 'up.\b \b\r'),
        tap(['.', 'Enter'], 'question 2', ANSWERS, '.\n', '.\r'),
      ], {
        check: async (step) => {
          assert.deepEqual(await offered(page), step.keys, `the keys offered at the ${step.shows}`);
        },
      });
    } finally {
      await browser.close();
    }
  });
});
