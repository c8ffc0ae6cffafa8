// SPDX-License-Identifier: MIT
// The page as visitors unlike the usual meet it: a machine without the named Japanese
// monospace font (hidden through fontconfig), a desktop browser zoomed to 200 % and 400 %, a
// visitor whose browser holds the page's files for ten minutes when a new version comes, the
// rules of axe-core on the title, the menu, the explanation screen and the reading view, text
// selected and copied with Ctrl+C, the box 「学習モード」, a slow line, a browser without
// WebAssembly, the page printed, back then forward, and a browser without JavaScript.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {openBrowser, openProgram, root, serve, siteDir} from './page.mjs';
import {misplacedGlyphs} from './screen.mjs';
import {answer, enter, key, tour, unavailable} from './steps.mjs';

const why = unavailable();
const require = createRequire(join(root, 'web', 'package.json'));

// Where the grid and the reading view are, against the page and the viewport.
const layout = async (page) => {
  await page.evaluate(() => window.bpconsult.laidOut());
  return page.evaluate(() => {
    const rect = (selector) => {
      const element = document.querySelector(selector);
      const {left, top, right, bottom, width} = element.getBoundingClientRect();
      return {left, top, right, bottom, width, shown: width > 1 && getComputedStyle(element).display !== 'none'};
    };
    const terminal = window.bpconsult.terminal;
    return {
      grid: rect('.xterm-screen'),
      text: rect('#screen-text'),
      textSize: parseFloat(getComputedStyle(document.querySelector('#screen-text')).fontSize),
      reading: document.body.classList.contains('reading'),
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      viewport: {width: window.innerWidth, height: window.innerHeight},
      fontSize: terminal.options.fontSize,
      cell: terminal._core._renderService.dimensions.css.cell,
      status: document.getElementById('status').textContent,
    };
  });
};

// Runs body(page) in a fresh browser opened with the options, and closes it.
async function visit(options, body) {
  const browser = await openBrowser(options);
  try {
    await body(browser.page);
  } finally {
    await browser.close();
  }
}

const inside = (part, viewport) => part.left >= 0 && part.top >= 0 &&
  part.right <= viewport.width + 0.5 && part.bottom <= viewport.height + 0.5;

describe('the page for other visitors', {skip: why ?? false}, () => {
  let server;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  // Without the named font the cells are another shape; the grid is fitted to them, whole in
  // the viewport, each character on its cells.
  for (const [viewport, touch] of [[{width: 1280, height: 800}, false], [{width: 844, height: 390}, true]]) {
    test(`the named font missing, ${viewport.width}x${viewport.height}`, {timeout: 120_000}, async () => {
      const browser = await openBrowser({viewport, hasTouch: touch, isMobile: touch,
        hidden: ['Noto Sans Mono CJK JP', 'Source Han Code JP']});
      try {
        const {page} = browser;
        await openProgram(page, server.url);
        await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
        const found = await layout(page);
        assert.notEqual(found.cell.width / found.fontSize, 0.5, 'another font draws the cells');
        assert.ok(inside(found.grid, found.viewport), `the grid in view: ${JSON.stringify(found)}`);
        assert.ok(found.scrollWidth <= found.clientWidth, 'no sideways scroll');
        assert.ok(found.cell.height >= 12, `rows ${found.cell.height} px high`);
        assert.deepEqual(await misplacedGlyphs(page), []);
      } finally {
        await browser.close();
      }
    });
  }

  // A desktop zoomed in: the CSS viewport of 1280x800 at 200 % and 400 %. The grid stays the
  // desktop's (no phone layout, no advice to turn the screen), whole and with rows of at
  // least 12 CSS pixels; where they would be smaller, the reading view takes its place,
  // within the page's width.
  for (const zoom of [2, 4]) {
    test(`zoomed to ${zoom * 100} %`, {timeout: 120_000}, async () => {
      const browser = await openBrowser({viewport: {width: 1280 / zoom, height: 800 / zoom}, deviceScaleFactor: zoom});
      try {
        const {page} = browser;
        await openProgram(page, server.url);
        await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
        const found = await layout(page);
        assert.doesNotMatch(found.status, /横向き/, 'no advice to turn a desktop');
        assert.ok(found.scrollWidth <= found.clientWidth, `no sideways scroll: ${JSON.stringify(found)}`);
        if (found.reading) {
          assert.ok(found.text.shown && found.text.left >= 0 && found.text.right <= found.viewport.width + 0.5,
              `the reading view within the page: ${JSON.stringify(found)}`);
          assert.ok(found.textSize >= 16, `its text ${found.textSize} px`);
          assert.match(await page.locator('#screen-text').innerText(), /投薬の実施/);
        } else {
          assert.ok(inside(found.grid, found.viewport), `the grid in view: ${JSON.stringify(found)}`);
          assert.ok(found.cell.height >= 12, `rows ${found.cell.height} px high`);
        }
        if (zoom === 4) assert.ok(found.reading, 'the reading view where the rows would be too small');
      } finally {
        await browser.close();
      }
    });
  }

  // In the reading view the grid is out of sight, and with it the program's echo: what is
  // typed shows on a line of its own below the screen's text, until the next screen.
  test('typing in the reading view', {timeout: 120_000}, async () => {
    await visit({viewport: {width: 640, height: 400}, deviceScaleFactor: 2}, async (page) => {
      await openProgram(page, server.url);
      const typed = async () => ({shown: await page.locator('#typed').isVisible(),
        text: await page.locator('#typed').innerText()});
      const shown = [];
      await tour(page, [
        {shows: 'title screen'}, key('w', 'main menu'), key('a', 'question 1'),
        {shows: 'up. typed', type: 'up.', echo: 'up.'},
        {shows: 'question 2', press: 'Enter', input: 'up.\n', echo: '\r'},
      ], {check: async (step) => shown.push([step.shows, await typed()])});
      assert.ok(await page.evaluate(() => document.body.classList.contains('reading')), 'the reading view');
      assert.deepEqual(shown.slice(2), [
        ['question 1', {shown: true, text: ''}],
        ['up. typed', {shown: true, text: 'up.'}],
        ['question 2', {shown: true, text: ''}],
      ]);
    });
  });

  // The page's files held by the browser for ten minutes (max-age=600), then a new version on
  // the server: at the second load the visitor is told of it, and the next load is it.
  test('a new version behind max-age', {timeout: 120_000}, async () => {
    const copy = mkdtempSync(join(tmpdir(), 'bpconsult-site-'));
    cpSync(siteDir, copy, {recursive: true});
    const cached = await serve(copy, {cacheControl: 'max-age=600', precompressed: false});
    const browser = await openBrowser();
    try {
      const {page} = browser;
      await openProgram(page, cached.url);
      await page.evaluate(() => window.bpconsult.offline);
      // The new version: another heading, and its service worker (a new digest).
      const index = join(copy, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>bpconsult</h1>', '<h1>bpconsult 2</h1>'));
      const files = JSON.parse(/const FILES = (.*);/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1]);
      execFileSync(process.execPath, [join(root, 'web/finish_site.mjs'), copy, join(root, 'web/sw.js'),
        ...files.filter((file) => file !== './')]);
      // Deployed later than the visit: the server's Last-Modified, in whole seconds, says so.
      const later = new Date(Date.now() + 5000);
      for (const name of ['index.html', 'sw.js']) utimesSync(join(copy, name), later, later);
      await page.reload();
      await page.getByText('新しい版が届きました').waitFor();
      assert.ok(await page.getByRole('button', {name: '読み込み直す'}).isVisible());
      await page.getByRole('button', {name: '読み込み直す'}).click();
      await page.waitForFunction(() => document.querySelector('h1')?.textContent === 'bpconsult 2');
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
    } finally {
      await browser.close();
      await cached.stop();
      rmSync(copy, {recursive: true, force: true});
    }
  });

  // axe-core's rules (WCAG A and AA) on the page at four of its states.
  test('axe-core', {timeout: 120_000}, async () => {
    const browser = await openBrowser();
    const axe = require.resolve('axe-core/axe.min.js');
    const check = async (page, what) => {
      await page.addScriptTag({path: axe});
      const found = await page.evaluate(() => window.axe.run(document, {
        runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
      }).then((results) => results.violations.map((v) =>
        `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).slice(0, 3).join(', ')}`)));
      assert.deepEqual(found, [], `violations at the ${what}`);
    };
    try {
      const {page} = browser;
      await page.addInitScript(() => localStorage.setItem('bpconsult.explain', '1'));
      await openProgram(page, server.url);
      const steps = [{shows: 'title screen'}, key('w', 'main menu'), key('a', 'question 1'),
        answer('up.', 'question 2'), answer('unch.', 'question 3'), answer('down.', 'question 4'),
        answer('low-medium.', 'echo screen'), enter('result screen'), enter('the reasoning')];
      await tour(page, steps, {
        args: ['--explain'],
        check: async (step) => {
          if (['title screen', 'main menu', 'the reasoning'].includes(step.shows)) await check(page, step.shows);
        },
      });
      await page.getByRole('button', {name: '文字で読む'}).click();
      await page.waitForFunction(() => document.body.classList.contains('reading'));
      await check(page, 'reading view');
    } finally {
      await browser.close();
    }
  });

  // Ctrl+C with text selected copies it and leaves the program running; without a selection
  // it is the break (tour.test.mjs).
  test('Ctrl+C copies a selection', {timeout: 60_000}, async () => {
    const browser = await openBrowser();
    try {
      const {page, context} = browser;
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: server.url});
      await openProgram(page, server.url);
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      const selected = await page.evaluate(() => {
        const terminal = window.bpconsult.terminal;
        terminal.selectLines(0, 0);
        return terminal.getSelection();
      });
      assert.match(selected, /エキスパートシステム/);
      await page.keyboard.press('Control+C');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), selected);
      assert.equal(await page.evaluate(() => window.bpconsult.tty.ended), null, 'the program runs on');
      await page.keyboard.type('b');
      await page.evaluate(() => window.bpconsult.tty.settled(2));
      assert.match(await page.locator('#screen-text').textContent(), /入力は，すべて英半角文字/, 'and reads the next key');
    } finally {
      await browser.close();
    }
  });

  // 「学習モード」 starts the program with --tutor, at once while nothing has been typed, and is
  // kept across a reload.
  test('the box 学習モード', {timeout: 60_000}, async () => {
    const browser = await openBrowser();
    try {
      const {page} = browser;
      await openProgram(page, server.url);
      const box = page.getByLabel('学習モード');
      assert.equal(await box.isChecked(), false);
      assert.deepEqual(await page.evaluate(() => window.bpconsult.tty.args), []);
      await box.check();
      await page.waitForFunction(() => window.bpconsult.tty.args.includes('--tutor'));
      await page.reload();
      await page.waitForFunction(() => window.bpconsult?.tty);
      assert.equal(await box.isChecked(), true, 'kept across the reload');
      assert.deepEqual(await page.evaluate(() => window.bpconsult.tty.args), ['--tutor']);
    } finally {
      await browser.close();
    }
  });

  // On a slow line the box is busy (aria-busy) and the status line counts the program's bytes
  // up, without a blank between, until the program's first wait; then both are gone.
  test('the loading, counted', {timeout: 120_000}, async () => {
    await visit({}, async (page) => {
      await page.addInitScript(() => {
        window.statusSeen = [];
        new MutationObserver(() => {
          const status = document.getElementById('status');
          const seen = status && [status.textContent, document.getElementById('terminal').getAttribute('aria-busy')];
          if (seen && JSON.stringify(seen) !== JSON.stringify(window.statusSeen.at(-1))) window.statusSeen.push(seen);
        }).observe(document, {childList: true, characterData: true, subtree: true, attributes: true});
      });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Network.enable');
      // About 250 kB at 100 kB/s: a few seconds of loading.
      await cdp.send('Network.emulateNetworkConditions',
          {offline: false, latency: 20, downloadThroughput: 100e3, uploadThroughput: 100e3});
      await page.goto(server.url, {waitUntil: 'commit'});
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
      const seen = await page.evaluate(() => window.statusSeen);
      const loading = seen.filter(([text]) => text.startsWith('プログラムを読み込んでいます。'));
      const first = seen.indexOf(loading[0]);
      const last = seen.indexOf(loading.at(-1));
      assert.deepEqual(seen.slice(first, last + 1), loading, `nothing else while it loads: ${JSON.stringify(seen)}`);
      assert.ok(loading.every(([, busy]) => busy === 'true'), `busy while it loads: ${JSON.stringify(seen)}`);
      const shares = loading.map(([text]) => Number(/ (\d+)%$/.exec(text)?.[1]));
      assert.ok(shares.some((share) => share > 0 && share < 100), `a share on the way: ${shares}`);
      assert.deepEqual(shares, [...shares].sort((a, b) => a - b), 'counted up');
      assert.deepEqual(seen.at(-1), ['', null], 'neither once the program waits');
    });
  });

  // A browser without WebAssembly (deleted before the page's scripts run): the page says why
  // in Japanese, offers neither a restart nor a reload (neither can help), and throws nothing.
  test('without WebAssembly, the page says so in Japanese', {timeout: 60_000}, async () => {
    await visit({}, async (page) => {
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.addInitScript(() => {
        delete window.WebAssembly;
      });
      await page.goto(server.url);
      await page.waitForFunction(() => window.bpconsult?.tty?.ended === -1);
      assert.match(await page.locator('#status').textContent(), /WebAssembly を使えないため/);
      assert.ok(await page.locator('#restart').isHidden(), 'no restart');
      assert.ok(await page.locator('#reload').isHidden(), 'no reload');
      assert.equal(await page.getAttribute('#terminal', 'aria-busy'), null, 'not busy');
      assert.deepEqual(errors, [], 'nothing thrown');
    });
  });

  // On paper: the introduction and the screen's text, black on white; no grid, controls or
  // keys.
  test('printed', {timeout: 60_000}, async () => {
    await visit({}, async (page) => {
      await openProgram(page, server.url);
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      await page.emulateMedia({media: 'print'});
      const printed = await page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        const text = document.getElementById('screen-text');
        const {width, height} = text.getBoundingClientRect();
        return {
          hidden: ['#terminal', '.bar', '#keys', '#typed'].filter((selector) => style(selector).display === 'none'),
          text: {width, height, clip: style('#screen-text').clipPath, overflow: style('#screen-text').overflow},
          paper: [style('html').backgroundColor, style('html').color, style('.care').color],
          pageWidth: document.documentElement.clientWidth,
        };
      });
      assert.deepEqual(printed.hidden, ['#terminal', '.bar', '#keys', '#typed']);
      assert.deepEqual(printed.paper, ['rgb(255, 255, 255)', 'rgb(0, 0, 0)', 'rgb(0, 0, 0)']);
      assert.ok(printed.text.width > 200 && printed.text.width <= printed.pageWidth && printed.text.height > 200,
          `the screen's text laid out whole: ${JSON.stringify(printed)}`);
      assert.deepEqual([printed.text.clip, printed.text.overflow], ['none', 'visible']);
      assert.match(await page.locator('#intro').innerText(), /必ず医師に相談してください/);
      assert.match(await page.locator('#screen-text').innerText(), /投薬の実施[\s\S]*該当英小文字を入力。/);
    });
  });

  // Back to the page before, then forward again: the browser loads the page anew, and the
  // page says that the program has started again, until the first key.
  test('back, then forward', {timeout: 60_000}, async () => {
    await visit({}, async (page) => {
      await page.goto(`${server.url}icon.svg`);
      await openProgram(page, server.url);
      await tour(page, [{shows: 'title screen'}, key('w', 'main menu')]);
      assert.equal(await page.locator('#status').textContent(), '', 'no notice on a first visit');
      await page.goBack();
      await page.goForward();
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
      assert.match(await page.locator('#status').textContent(), /開き直したため、プログラムは初めから始まっています/);
      await tour(page, [{shows: 'title screen again'}, key('w', 'main menu again')]);
      assert.equal(await page.locator('#status').textContent(), '', 'the notice gone with the first key');
    });
  });

  test('without JavaScript, the page says so in Japanese', {timeout: 60_000}, async () => {
    const browser = await openBrowser({javaScriptEnabled: false});
    try {
      const {page} = browser;
      await page.goto(server.url);
      assert.match(await page.locator('#intro').innerText(), /JavaScript を有効にして/);
    } finally {
      await browser.close();
    }
  });
});
