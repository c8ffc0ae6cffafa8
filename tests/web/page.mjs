// The page as a person opens it: the site folder served by a plain static server on
// 127.0.0.1, and Debian's Chromium (headless) driven by Playwright.
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve, dirname} from 'node:path';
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

// python3 -m http.server on a free port of 127.0.0.1; resolves to {url, stop}.
export function serve(dir) {
  return new Promise((resolvePromise, reject) => {
    const server = spawn(
        'python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
        {stdio: ['ignore', 'pipe', 'pipe']});
    let seen = '';
    const onOutput = (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (!match) return;
      server.stdout.off('data', onOutput);
      resolvePromise({
        url: `http://127.0.0.1:${match[1]}/`,
        stop: () => server.kill(),
      });
    };
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', onOutput);
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the static server ended (${code}): ${seen}`)));
  });
}

// A fresh headless Chromium with an empty profile; resolves to {context, page, close}.
export async function openBrowser() {
  const userDataDir = mkdtempSync(join(tmpdir(), 'bpconsult-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: {width: 1100, height: 700},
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
