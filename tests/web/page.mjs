// SPDX-License-Identifier: MIT
// The page as a person opens it: the site folder served by a plain static server on
// 127.0.0.1 (as a static host serves it), and Debian's Chromium (headless) driven by Playwright.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
const require = createRequire(join(root, 'web', 'package.json'));
const {chromium} = require('playwright-core');

export const siteDir = process.env.BPCONSULT_SITE ?? join(root, 'build/web/site');

// The Chromium on PATH (Debian's package puts it at /usr/bin/chromium).
export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim() || null;
  } catch {
    return null;
  }
}

// The static server that serves the site as a static host does (tools/static_server.mjs).
export {serve} from '../../tools/static_server.mjs';

// A fresh headless Chromium with an empty profile (no cache, no service worker); options are
// Playwright's for the context (viewport, hasTouch, isMobile, ...). Resolves to
// {context, page, close}.
// hidden: font families that fontconfig hides from Chromium, as on a machine without them.
export async function openBrowser({hidden = [], ...options} = {}) {
  const userDataDir = mkdtempSync(join(tmpdir(), 'bpconsult-chromium-'));
  const env = {...process.env};
  if (hidden.length > 0) {
    const config = join(userDataDir, 'fonts.conf');
    const patterns = hidden.map((family) =>
      `<pattern><patelt name="family"><string>${family}</string></patelt></pattern>`).join('');
    writeFileSync(config, '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>' +
        '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>' +
        `<selectfont><rejectfont>${patterns}</rejectfont></selectfont></fontconfig>`);
    env.FONTCONFIG_FILE = config;
  }
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: {width: 1100, height: 700},
    env,
    ...options,
    args: [
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    close: async () => {
      await context.close();
      rmSync(userDataDir, {recursive: true, force: true});
    },
  };
}

// Opens the page and waits until the program waits at its first key.
export async function openProgram(page, url) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('requestfailed', (request) => problems.push(`failed: ${request.url()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(url)) problems.push(`outside the site: ${request.url()}`);
  });
  await page.goto(url);
  await page.waitForFunction(() => window.bpconsult !== undefined);
  await page.evaluate(() => window.bpconsult.tty.settled());
  return problems;
}
