// SPDX-License-Identifier: MIT
// The page at the screen sizes visitors have, from a desktop to a phone held either way: no
// sideways scroll, the grid, the status line and the controls in view, the cells at least
// LEGIBLE pixels high (a portrait phone excepted, where the page says to turn it), and the
// whole tour cell for cell at every wait; at its end the notice and the restart control in
// view.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {openBrowser, openProgram, serve, siteDir} from './page.mjs';
import {ended, tour, unavailable, WHOLE_TOUR} from './steps.mjs';

const why = unavailable();
// The smallest row height, in CSS pixels, at which the page's Japanese reads well.
const LEGIBLE = 12;

const VIEWPORTS = [
  {width: 1920, height: 1080},
  {width: 1280, height: 800},
  {width: 1024, height: 768},
  {width: 768, height: 1024, touch: true},
  {width: 390, height: 844, touch: true, narrow: true},
  {width: 844, height: 390, touch: true},
];

// Where the page's parts are, against the viewport, once the page has fitted the grid to
// its last change (a notice, a row of keys) and drawn it.
const layout = async (page) => {
  await page.evaluate(() => window.bpconsult.laidOut());
  return page.evaluate(() => {
  const box = (selector) => {
    const element = document.querySelector(selector);
    if (!element || element.hidden) return null;
    const {left, top, right, bottom} = element.getBoundingClientRect();
    return {left, top, right, bottom};
  };
  return {
    scrollWidth: document.documentElement.scrollWidth,
    clientWidth: document.documentElement.clientWidth,
    viewport: {width: window.innerWidth, height: window.innerHeight},
    cell: window.bpconsult.terminal._core._renderService.dimensions.css.cell,
    parts: {
      grid: box('.xterm-screen'), status: box('#status'), explain: box('#explain'),
      restart: box('#restart'), keys: box('#keys'),
    },
    status: document.getElementById('status').textContent,
  };
  });
};

function assertInView(found, names) {
  assert.ok(found.scrollWidth <= found.clientWidth,
      `sideways scroll: ${found.scrollWidth} px wide in ${found.clientWidth}`);
  for (const name of names) {
    const part = found.parts[name];
    assert.ok(part, `${name} is shown`);
    const inside = part.left >= 0 && part.top >= 0 && part.right <= found.viewport.width + 0.5 &&
        part.bottom <= found.viewport.height + 0.5;
    assert.ok(inside, `${name} in view: ${JSON.stringify(part)} in ${JSON.stringify(found.viewport)}`);
  }
}

describe('the page at every viewport', {skip: why ?? false, concurrency: 3}, () => {
  let server;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  for (const viewport of VIEWPORTS) {
    const {width, height, touch = false, narrow = false} = viewport;
    test(`${width}x${height}`, {timeout: 300_000}, async () => {
      const browser = await openBrowser({viewport: {width, height}, hasTouch: touch, isMobile: touch});
      try {
        const {page} = browser;
        const problems = await openProgram(page, server.url);
        const start = await layout(page);
        assertInView(start, ['grid', 'status', 'explain', ...(touch ? ['keys'] : [])]);
        if (narrow) {
          assert.match(start.status, /横向き/, 'the page suggests turning the phone');
        } else {
          assert.ok(start.cell.height >= LEGIBLE, `rows ${start.cell.height} px high`);
          assert.doesNotMatch(start.status, /横向き/);
        }
        await tour(page, WHOLE_TOUR);
        const end = await ended(page);
        assert.equal(end.code, 0, 'exit code');
        assert.match(end.status, /終了しました/, 'the notice of the end');
        assertInView(await layout(page), ['grid', 'status', 'restart']);
        assert.deepEqual(problems, [], 'errors, failed requests or requests outside the site');
      } finally {
        await browser.close();
      }
    });
  }
});
