// The page in Debian's Chromium, driven as a person would: a whole tour of the program, typed
// Japanese through an input method's composition events, and Ctrl+C. At every wait the cells
// of xterm.js (characters, widths, renditions and the cursor) are compared with the target
// console's, as tests/helpers/web_expected computes them from the native program.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {chromiumPath, openBrowser, openProgram, serve, siteDir} from './page.mjs';
import {
  differences, expectedScreens, misplacedGlyphs, missingNativeBuild, shownScreen,
} from './screen.mjs';

function unavailable() {
  if (!chromiumPath()) return 'no chromium on PATH (Debian package chromium)';
  if (!existsSync(join(siteDir, 'bpconsult.wasm'))) return `${siteDir} has no page (web preset)`;
  return missingNativeBuild();
}
const why = unavailable();
// On CI every part is installed: a missing one is a failure there, not a skip.
if (why && process.env.CI) throw new Error(why);

// A step: what is typed in the page, and the same keys for the helper (input: as a
// redirected input reads them; echo: what their echo does on the target console).
const key = (k, shows) => ({shows, type: k, input: k, echo: k});
const enter = (shows) => ({shows, press: 'Enter', input: '\r', echo: '\r'});
const answer = (text, shows) =>
  ({shows, type: text, press: 'Enter', input: `${text}\n`, echo: `${text}\r`});

const bytesOf = (step) =>
  new TextEncoder().encode(step.type ?? step.compose ?? '').length + (step.press ? 1 : 0);

async function take(page, step, typed) {
  if (step.type) await page.keyboard.type(step.type);
  if (step.compose) await compose(page, step.compose);
  if (step.press) await page.keyboard.press(step.press);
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
// places where the page draws its characters with their cells.
async function tour(page, steps) {
  const expected = expectedScreens(steps);
  let typed = 0;
  for (const [i, step] of steps.entries()) {
    typed += bytesOf(step);
    await take(page, step, typed);
    const found = differences(expected[i], await shownScreen(page));
    assert.equal(found, '', `the screen '${step.shows}' differs from the target console's`);
    assert.deepEqual(await misplacedGlyphs(page), [], `characters off their cells: ${step.shows}`);
  }
}

const ended = (page) => page.evaluate(() => ({
  code: window.bpconsult.tty.ended,
  status: document.getElementById('status').textContent,
}));

describe('the page', {skip: why ?? false}, () => {
  let server;
  let browser;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  async function freshPage() {
    browser = await openBrowser();
    const problems = await openProgram(browser.page, server.url);
    return {page: browser.page, problems};
  }

  test('a whole tour, every wait cell for cell', {timeout: 300_000}, async () => {
    const {page, problems} = await freshPage();
    try {
      await tour(page, [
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
      ]);
      const end = await ended(page);
      assert.equal(end.code, 0, 'exit code');
      assert.match(end.status, /再読み込み/, 'the line that says how to start again');
      assert.deepEqual(problems, [], 'errors, failed requests or requests outside the site');
    } finally {
      await browser.close();
    }
  });

  // Japanese from an input method reaches the program as Shift-JIS: echoed in its two
  // columns, erased whole by Backspace, and refused as an answer that is not one.
  test('Japanese typed through composition events', {timeout: 120_000}, async () => {
    const {page} = await freshPage();
    try {
      await tour(page, [
        {shows: 'title screen'},
        key('w', 'main menu'),
        key('a', 'question 1'),
        {shows: '高い echoed after the question', compose: '高い', echo: '高い'},
        {shows: 'い erased, both columns', press: 'Backspace', echo: '\b\b  \b\b'},
        {shows: '※ echoed in its two columns', compose: '※', echo: '※'},
        {shows: '※ erased, both columns', press: 'Backspace', echo: '\b\b  \b\b'},
        {shows: '高. refused as an invalid answer', type: '.', press: 'Enter', input: '高.\n',
          echo: '.\r'},
      ]);
    } finally {
      await browser.close();
    }
  });

  // Ctrl+C ends the program with exit code 0 and its break mark, at a wait and in the
  // middle of slow typing; the page then says how to start again.
  test('Ctrl+C', {timeout: 120_000}, async () => {
    {
      const {page} = await freshPage();
      try {
        await tour(page, [
          {shows: 'title screen'},
          key('w', 'main menu'),
          {shows: 'the break mark at the menu', press: 'Control+C', echo: '^C'},
        ]);
        const end = await ended(page);
        assert.equal(end.code, 0);
        assert.match(end.status, /再読み込み/);
      } finally {
        await browser.close();
      }
    }
    const {page} = await freshPage();
    try {
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      await page.keyboard.type('b');
      await page.waitForTimeout(400); // the usage guide types its lines for seconds
      await page.keyboard.press('Control+C');
      await page.evaluate(() => window.bpconsult.tty.settled());
      const end = await ended(page);
      assert.equal(end.code, 0);
      assert.match(end.status, /再読み込み/);
      const screen = await shownScreen(page);
      const [row, column] = screen.cursor;
      const before = screen.rows[row - 1].slice(column - 3, column - 1).map((c) => c[0]).join('');
      assert.equal(before, '^C', 'the break mark just before the cursor');
    } finally {
      await browser.close();
    }
  });
});
