// SPDX-License-Identifier: MIT
// Keys typed in the page as a person types them, and the tour that compares the page's cells
// with the target console's at every wait.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {chromiumPath, siteDir} from './page.mjs';
import {differences, expectedScreens, misplacedGlyphs, missingNativeBuild, shownScreen} from './screen.mjs';

// Why the page's tests cannot run here, or null. On CI every part is installed: a missing one
// is a failure there, not a skip.
export function unavailable() {
  let why = null;
  if (!chromiumPath()) why = 'no chromium on PATH (Debian package chromium)';
  else if (!existsSync(join(siteDir, 'bpconsult.wasm'))) why = `${siteDir} has no page (web preset)`;
  else why = missingNativeBuild();
  if (why && process.env.CI) throw new Error(why);
  return why;
}

// A step: what is typed in the page (type, press, compose, or tap: the labels of on-screen
// keys), and the same keys for the helper (input: as a redirected input reads them; echo:
// what their echo does on the target console).
export const key = (k, shows) => ({shows, type: k, input: k, echo: k});
export const enter = (shows) => ({shows, press: 'Enter', input: '\r', echo: '\r'});
export const answer = (text, shows) =>
  ({shows, type: text, press: 'Enter', input: `${text}\n`, echo: `${text}\r`});

// The whole tour: every screen of the program, the exit screen last.
export const WHOLE_TOUR = [
  {shows: 'title screen with its cascades'},
  key('w', 'main menu'),
  key('a', 'question 1'),
  answer('high.', 'invalid answer, with its message and listing'),
  answer('up.', 'question 2'),
  answer('unch.', 'question 3'),
  answer('down.', 'question 4'),
  answer('low-medium.', 'echo screen'),
  enter('result screen'),
  key('w', 'main menu after the consultation'),
  key('b', 'usage guide'),
  key('w', 'main menu after the usage guide'),
  key('c', 'overview, page 1'),
  enter('overview, page 2'),
  enter('overview, page 3'),
  enter('return prompt after the overview'),
  key('w', 'main menu after the overview'),
  key('d', 'side effects of the drug classes'),
  enter('drugs to avoid with complications'),
  key('w', 'main menu after the tables'),
  key('e', 'impressions'),
  enter('return prompt after the impressions'),
  key('w', 'main menu after the impressions'),
  key('z', 'exit screen'),
];

// The bytes a step types: its text, one for a key pressed; an on-screen key types its label,
// Return and Backspace one byte each.
const bytesOf = (step) => {
  const taps = (step.tap ?? []).map((label) => (label === 'Enter' || label === '\u232b' ? '\r' : label));
  const text = (step.type ?? '') + (step.compose ?? '') + taps.join('');
  return new TextEncoder().encode(text).length + (step.press ? 1 : 0);
};

async function take(page, step, typed) {
  if (step.type) await page.keyboard.type(step.type);
  if (step.compose) await compose(page, step.compose);
  if (step.press) await page.keyboard.press(step.press);
  for (const label of step.tap ?? []) {
    await page.locator(`#keys button:text-is(${JSON.stringify(label)})`).tap();
  }
  await page.evaluate((n) => window.bpconsult.tty.settled(n), typed);
}

// An input method's way: the text is composed (compositionstart, compositionupdate), then
// committed (compositionend); xterm.js sends the committed text.
async function compose(page, text) {
  await page.evaluate(() => {
    if (!window.compositionEvents) {
      const input = document.querySelector('.xterm-helper-textarea');
      for (const type of ['compositionstart', 'compositionupdate', 'compositionend']) {
        input.addEventListener(type, (event) => window.compositionEvents.push(`${type} ${event.data}`));
      }
    }
    window.compositionEvents = [];
  });
  const cdp = await page.context().newCDPSession(page);
  for (let n = 1; n <= text.length; n += 1) {
    const part = text.slice(0, n);
    await cdp.send('Input.imeSetComposition', {text: part, selectionStart: n, selectionEnd: n});
  }
  await cdp.send('Input.insertText', {text});
  await cdp.detach();
  const seen = await page.evaluate(() => window.compositionEvents);
  assert.equal(seen[0], 'compositionstart ', 'the composition began');
  assert.equal(seen.at(-1), `compositionend ${text}`, 'the composition was committed');
}

// Types the steps and compares the screen at each wait with the target console's, and the
// places where the page draws its characters with their cells. check(step), where given, runs
// at each wait as well. options.args: the program's arguments; options.typed: the bytes typed
// before the first step since the program started.
export async function tour(page, steps, {args = [], typed: before = 0, check} = {}) {
  const expected = expectedScreens(steps, args);
  let typed = before;
  for (const [i, step] of steps.entries()) {
    typed += bytesOf(step);
    await take(page, step, typed);
    await page.evaluate(() => window.bpconsult.laidOut());
    const found = differences(expected[i], await shownScreen(page));
    assert.equal(found, '', `the screen '${step.shows}' differs from the target console's`);
    // The grid's characters where it is shown (the reading view takes its place on request).
    if (!(await page.evaluate(() => document.body.classList.contains('reading')))) {
      assert.deepEqual(await misplacedGlyphs(page), [], `characters off their cells: ${step.shows}`);
    }
    if (check) await check(step);
  }
}

export const ended = (page) => page.evaluate(() => ({
  code: window.bpconsult.tty.ended,
  status: document.getElementById('status').textContent,
}));
