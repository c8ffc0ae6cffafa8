// SPDX-License-Identifier: MIT
// The page without the network: after one visit, its service worker has kept every file, so
// that a reload with the browser offline starts the program at its title, cell for cell; and
// the page can be installed (a manifest with its icons, all served); an address it does not
// keep gets a notice that leads to it.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {openBrowser, openProgram, serve, siteDir} from './page.mjs';
import {key, tour, unavailable} from './steps.mjs';

const why = unavailable();

describe('the page offline', {skip: why ?? false}, () => {
  let server;
  before(async () => {
    server = await serve(siteDir);
  });
  after(() => server?.stop());

  test('a reload without the network shows the title', {timeout: 120_000}, async () => {
    const browser = await openBrowser();
    try {
      const {page, context} = browser;
      await openProgram(page, server.url);
      await page.evaluate(() => window.bpconsult.offline);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const response = await fetch(link.href);
        return {type: response.headers.get('Content-Type'), body: await response.json()};
      });
      assert.match(manifest.type, /manifest\+json/);
      assert.equal(manifest.body.display, 'standalone');
      const sizes = manifest.body.icons.map((icon) => icon.sizes);
      assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `icons: ${sizes}`);

      await context.setOffline(true);
      const failed = [];
      page.on('requestfailed', (request) => failed.push(request.url()));
      await page.reload();
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
      assert.equal(await page.evaluate(() => navigator.onLine), false, 'the browser is offline');
      await tour(page, [{shows: 'title screen, offline'}, key('w', 'main menu, offline')]);
      for (const icon of ['favicon.ico', ...manifest.body.icons.map((i) => i.src)]) {
        const status = await page.evaluate((url) => fetch(url).then((r) => r.status, () => 0), icon);
        assert.equal(status, 200, `${icon} offline`);
      }
      assert.deepEqual(failed, [], 'requests that failed offline');
      // An address that the page has not kept: a notice in Japanese with the way to the page.
      await page.goto(new URL('no-such-page', server.url).href);
      assert.match(await page.locator('body').innerText(), /ネットワークにつながっていないため開けません/);
      await page.getByRole('link', {name: 'bpconsult のページ'}).click();
      await page.waitForFunction(() => window.bpconsult?.tty);
      await page.evaluate(() => window.bpconsult.tty.settled());
    } finally {
      await browser.close();
    }
  });
});
