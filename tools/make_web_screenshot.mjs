#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Makes docs/web_menu.png: the main menu in the page, in Debian's Chromium (headless), with
// the Japanese font of fonts-noto-cjk. Run after the web preset and npm ci in web/.
import {join} from 'node:path';

import {openBrowser, openProgram, root, serve, siteDir} from '../tests/web/page.mjs';

const server = await serve(siteDir);
const browser = await openBrowser();
try {
  const {page} = browser;
  await openProgram(page, server.url);
  await page.keyboard.type('w');
  await page.evaluate(() => window.bpconsult.tty.settled(1));
  await page.locator('main').screenshot({path: join(root, 'docs/web_menu.png')});
} finally {
  await browser.close();
  server.stop();
}
