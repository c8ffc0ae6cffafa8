// SPDX-License-Identifier: MIT
// The page in Debian's Chromium, driven as a person would: typed Japanese through an input
// method's composition events, Ctrl+C, the end and a restart, a lost focus, what a screen
// reader gets, blinking text and joined frame pieces, and the program started with
// --explain. At every wait the cells of xterm.js (characters, widths, renditions and the
// cursor) are compared with the target console's, as tests/helpers/web_expected computes them
// from the native program. The whole tour runs in viewports.test.mjs, at every viewport.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {openBrowser, openProgram, serve, siteDir} from './page.mjs';
import {shownScreen} from './screen.mjs';
import {answer, ended, enter, key, tour, unavailable} from './steps.mjs';

const why = unavailable();

const CONSULTATION = [
  {shows: 'title screen'},
  key('w', 'main menu'),
  key('a', 'question 1'),
  answer('up.', 'question 2'),
  answer('unch.', 'question 3'),
  answer('down.', 'question 4'),
  answer('low-medium.', 'echo screen'),
];

describe('the page', {skip: why ?? false}, () => {
  let server;
  let browser;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  async function freshPage(options) {
    browser = await openBrowser(options);
    const problems = await openProgram(browser.page, server.url);
    return {page: browser.page, problems};
  }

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
  // middle of slow typing; the page then says that it has ended.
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
        assert.match(end.status, /終了しました/);
      } finally {
        await browser.close();
      }
    }
    const {page} = await freshPage();
    try {
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      await page.keyboard.type('b');
      // The usage guide types its lines for seconds: Ctrl+C once its first line is there.
      await page.waitForFunction(() => window.bpconsult.tty.writesInFlight === 0 &&
          window.bpconsult.terminal.buffer.active.getLine(2).translateToString().trim() !== '');
      await page.keyboard.press('Control+C');
      await page.evaluate(() => window.bpconsult.tty.settled());
      const end = await ended(page);
      assert.equal(end.code, 0);
      assert.match(end.status, /終了しました/);
      const screen = await shownScreen(page);
      const [row, column] = screen.cursor;
      const before = screen.rows[row - 1].slice(column - 3, column - 1).map((c) => c[0]).join('');
      assert.equal(before, '^C', 'the break mark just before the cursor');
    } finally {
      await browser.close();
    }
  });

  // After the exit screen the cursor is gone and the notice and the restart control are
  // there; the control starts the program again in the same page, which a whole
  // consultation then runs through.
  test('the end, and a start again without a reload', {timeout: 120_000}, async () => {
    const {page, problems} = await freshPage();
    try {
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu'), key('z', 'exit screen')]);
      assert.equal((await ended(page)).code, 0);
      assert.equal(await page.locator('.xterm-rows .xterm-cursor').count(), 0, 'no cursor drawn');
      // The keyboard alone reaches the restart control: Shift+Tab back from the terminal.
      const reached = [];
      for (let press = 0; press < 8 && reached.at(-1) !== 'restart'; press += 1) {
        await page.keyboard.press('Shift+Tab');
        reached.push(await page.evaluate(() => document.activeElement.id));
      }
      assert.equal(reached.at(-1), 'restart', `Shift+Tab went through ${reached}`);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.bpconsult.tty.ended === null);
      await page.evaluate(() => window.bpconsult.tty.settled());
      // The cursor is drawn again on the new title (the end had hidden it).
      await page.waitForFunction(() => document.querySelectorAll('.xterm-rows .xterm-cursor').length === 1 &&
          !window.bpconsult.terminal._core.coreService.isCursorHidden);
      await tour(page, [...CONSULTATION, enter('result screen')]);
      assert.ok(await page.locator('#restart').isHidden(), 'no restart control while it runs');
      assert.deepEqual(problems, [], 'errors, failed requests or requests outside the site');
    } finally {
      await browser.close();
    }
  });

  // A new start while the program types (the usage guide, with the box checked mid-run):
  // the program before stays where it was and types nothing more, so that the new title is
  // the target console's, cell for cell, and the new run reads the keys.
  test('a new start while the program types', {timeout: 120_000}, async () => {
    const {page, problems} = await freshPage();
    try {
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      await page.keyboard.type('b');
      await page.waitForFunction(() => window.bpconsult.tty.writesInFlight === 0 &&
          window.bpconsult.terminal.buffer.active.getLine(2).translateToString().trim() !== '');
      await page.getByLabel('推論の過程も表示する').check();
      await page.getByRole('button', {name: 'もう一度始める'}).click();
      await page.waitForFunction(() => window.bpconsult.tty.received === 0);
      await tour(page, [{shows: 'the new title'}, key('w', 'main menu of the new run')], {args: ['--explain']});
      assert.deepEqual(problems, [], 'errors, failed requests or requests outside the site');
    } finally {
      await browser.close();
    }
  });

  // Tab leaves the terminal as it leaves any field. With the focus on a control the page says
  // that keys do not reach the screen; the next key that is no key of the control reaches the
  // program and brings the focus back, and so does a click on the page outside the controls.
  test('a lost focus', {timeout: 60_000}, async () => {
    const {page} = await freshPage();
    const terminalFocused = () =>
      page.evaluate(() => document.activeElement === window.bpconsult.terminal.textarea);
    try {
      // Shift+Tab leaves the terminal for the control before it, as in any page, and goes on
      // back through the controls: Shift and Tab are no keys for the program.
      await page.keyboard.press('Shift+Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'reading');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'still');
      for (const key of ['Shift', 'Control', 'ArrowLeft', 'Escape', 'Alt']) await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'still', 'keys that type nothing');
      await page.getByText('キーは画面に届きません').waitFor();
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu typed with the focus outside')]);
      assert.equal(await terminalFocused(), true, 'the terminal has the focus again');
      assert.equal(await page.locator('#status').textContent(), '');
      assert.equal(await page.locator('#explain').isChecked(), false, 'the box kept as it was');
      await page.locator('#explain').focus();
      await page.getByText('キーは画面に届きません').waitFor();
      await page.locator('h1').click();
      assert.equal(await terminalFocused(), true, 'a click brings the focus back');
      assert.equal(await page.locator('#status').textContent(), '');
    } finally {
      await browser.close();
    }
  });

  // What a screen reader is given: the page in Japanese, the controls named in Japanese, the
  // menu's text in the accessibility tree without a run of frame pieces, and the text of a new
  // screen in a live region.
  test('the accessibility tree', {timeout: 60_000}, async () => {
    const {page} = await freshPage();
    try {
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      assert.equal(await page.getAttribute('html', 'lang'), 'ja');
      const tree = await page.locator('body').ariaSnapshot();
      for (const text of ['投薬の実施', '使い方の案内', '該当英小文字を入力。', '推論の過程も表示する',
        'プログラムへのキー入力']) {
        assert.ok(tree.includes(text), `the tree holds ${text}:\n${tree}`);
      }
      assert.doesNotMatch(tree, /[※｜]|一一/, 'no frame pieces in the tree');
      assert.doesNotMatch(tree, /Terminal input/);
      assert.equal(await page.getAttribute('#screen-text', 'aria-live'), 'polite');
      // Typed keys are echoed on the screen, not announced again; the next screen is.
      await page.keyboard.type('a');
      await page.evaluate(() => window.bpconsult.tty.settled(2));
      await page.keyboard.type('u');
      await page.evaluate(() => window.bpconsult.tty.settled(3));
      const text = await page.locator('#screen-text').textContent();
      assert.match(text, /効果はどうなりそうですか？半角で\(up\. unch\. down\.\)/);
      assert.doesNotMatch(text, /down\.\)\s*u/, 'the echo of one key is not announced');
    } finally {
      await browser.close();
    }
  });

  // The echo screen's answers blink (their spans animated), and stand still where the
  // visitor asks for less motion.
  test('blinking answers', {timeout: 120_000}, async () => {
    for (const reducedMotion of ['no-preference', 'reduce']) {
      const {page} = await freshPage({reducedMotion});
      try {
        await tour(page, CONSULTATION);
        const animations = await page.evaluate(() => [...document.querySelectorAll('.xterm-rows span.blink')]
            .map((span) => [span.textContent, getComputedStyle(span).animationName]));
        assert.ok(animations.some(([text]) => text.includes('up')), `blinking spans: ${animations}`);
        const expected = reducedMotion === 'reduce' ? 'none' : 'bpconsult-blink';
        assert.ok(animations.every(([, name]) => name === expected), `${reducedMotion}: ${animations}`);
        // The page's own control stills it as well.
        await page.getByLabel('点滅を止める').check();
        await page.waitForFunction(() => {
          const spans = [...document.querySelectorAll('.xterm-rows span.blink')];
          return spans.length > 0 && spans.every((span) => getComputedStyle(span).animationName === 'none');
        });
      } finally {
        await browser.close();
      }
    }
  });

  // A frame's side pieces are joined from row to row: down the menu's left edge there is no
  // pixel row of the device without the piece's ink. At the device pixel ratios of common
  // screens (1, a laptop at 125 %, 2, phones at 2.625 and 3), with rows of sizes that land on
  // device pixels differently (rows: the CSS pixels of a row that the case is there for), and
  // in another font (the named one hidden, as in visitors.test.mjs).
  const FRAMES = [
    {ratio: 1, viewport: {width: 1280, height: 720}, rows: 18},
    {ratio: 1.25, viewport: {width: 1100, height: 700}, rows: 16},
    {ratio: 2, viewport: {width: 1280, height: 720}, rows: 18},
    {ratio: 2, viewport: {width: 900, height: 560}, rows: 17},
    {ratio: 2, viewport: {width: 1240, height: 760}, rows: 20},
    {ratio: 2.625, viewport: {width: 915, height: 412}, touch: true, rows: 15.24},
    {ratio: 2.625, viewport: {width: 412, height: 915}, touch: true, rows: 9.16},
    {ratio: 3, viewport: {width: 844, height: 390}, touch: true, rows: 14},
    {ratio: 1.25, viewport: {width: 1100, height: 700}, hidden: ['Noto Sans Mono CJK JP', 'Source Han Code JP']},
  ];
  for (const {ratio, viewport, touch = false, rows, hidden = []} of FRAMES) {
    const font = hidden.length > 0 ? ', the named font missing' : '';
    test(`joined frame pieces at ratio ${ratio} in ${viewport.width}x${viewport.height}${font}`, {timeout: 60_000}, async () => {
      const {page} = await freshPage({deviceScaleFactor: ratio, viewport, hasTouch: touch, isMobile: touch, hidden});
      try {
        await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
        const {x, y, width, height, size, shape, inView} = await page.evaluate(() => {
          const cell = window.bpconsult.terminal._core._renderService.dimensions.css.cell;
          const rows = [...document.querySelectorAll('.xterm-rows > div')].map((row) => row.getBoundingClientRect());
          // Rows 2 to 22, columns 1 and 2: the side piece of the menu's outer frame, less a
          // device pixel at either end (which may be the corner's row), in the viewport (a
          // screenshot of the whole page would lay the page out again).
          const pixel = 1 / window.devicePixelRatio;
          const edge = {x: rows[1].left, y: rows[1].top + pixel, width: 2 * cell.width,
            height: rows[21].bottom - rows[1].top - 2 * pixel};
          return {...edge, size: cell.height, shape: cell.width / window.bpconsult.terminal.options.fontSize,
            inView: edge.x >= 0 && edge.y >= 0 && edge.y + edge.height <= window.innerHeight};
        });
        if (rows) assert.ok(Math.abs(size - rows) < 0.01, `rows of ${size} px, where the case is for ${rows}`);
        if (hidden.length > 0) assert.notEqual(shape, 0.5, 'another font draws the cells');
        assert.ok(inView, 'the edge in view');
        const png = await page.screenshot({clip: {x, y, width, height}, scale: 'device'});
        // A pixel row of the device without the piece's ink: the row's ink in all (an edge
        // between two pixels lights both by halves) at most that of a faint pixel.
        const gaps = await page.evaluate(async (data) => {
          const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, image.width, image.height).data;
          const empty = [];
          for (let row = 0; row < image.height; row += 1) {
            let ink = 0;
            for (let column = 0; column < image.width; column += 1) {
              const at = (row * image.width + column) * 4;
              ink += pixels[at] + pixels[at + 1] + pixels[at + 2];
            }
            if (ink <= 200) empty.push(row);
          }
          return empty;
        }, png.toString('base64'));
        assert.deepEqual(gaps, [], `pixel rows of the side edge without ink at ratio ${ratio}, rows of ${size} px`);
      } finally {
        await browser.close();
      }
    });
  }

  // The check box starts the program with --explain, and is kept across a reload: one
  // consultation then shows the screen of the reasoning after the result screen. Checked
  // during a run, it says that it counts from the next start.
  test('the reasoning shown with --explain', {timeout: 120_000}, async () => {
    const {page} = await freshPage();
    try {
      const box = page.getByLabel('推論の過程も表示する');
      assert.equal(await box.isChecked(), false);
      // Checked in the middle of a run: the run goes on, the change waits for a new start.
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      await box.check();
      assert.match(await page.locator('#status').textContent(), /もう一度始めたとき/);
      assert.ok(await page.locator('#restart').isVisible(), 'the restart control');
      assert.equal(await page.evaluate(() => window.bpconsult.tty.ended), null, 'the run goes on');
      await page.reload();
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
      assert.equal(await box.isChecked(), true, 'kept across the reload');
      await tour(page, [
        ...CONSULTATION,
        enter('result screen'),
        enter('the reasoning'),
        key('w', 'main menu after the reasoning'),
      ], {
        args: ['--explain'],
        check: async (step) => {
          if (step.shows !== 'the reasoning') return;
          assert.match(await page.locator('#screen-text').textContent(), /推論の過程/);
        },
      });
      const screens = await page.evaluate(() => window.bpconsult.tty.ended);
      assert.equal(screens, null, 'the program runs on');
    } finally {
      await browser.close();
    }
  });
});
