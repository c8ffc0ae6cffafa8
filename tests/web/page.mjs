// SPDX-License-Identifier: MIT
// The page as a person opens it: the site folder served by a plain static server on
// 127.0.0.1 (as a static host serves it), and Debian's Chromium (headless) driven by Playwright.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, mkdtempSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, extname, join, normalize, resolve, sep} from 'node:path';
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

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// A plain static server for the folder on a free port of 127.0.0.1, as a static host serves
// it: a file's precompressed .br or .gz twin where there is one and the browser accepts it
// (set precompressed to false for a host that serves the files as they are), and 304 for a
// copy the browser holds already; cacheControl is the header sent with every file. Resolves to {url, stop, log}: log holds [path, status,
// bytes of the body sent] of each request.
export function serve(dir, {precompressed = true, cacheControl = 'no-cache'} = {}) {
  const log = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    log.push([path, 404, 0]);
    const entry = log.at(-1);
    const file = normalize(join(dir, path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(normalize(dir) + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const accepted = String(request.headers['accept-encoding'] ?? '');
    const headers = {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': cacheControl,
      'Vary': 'Accept-Encoding',
    };
    let body = file;
    for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (precompressed && accepted.includes(name) && existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = name;
        break;
      }
    }
    const modified = statSync(file).mtime;
    modified.setMilliseconds(0);
    headers['Last-Modified'] = modified.toUTCString();
    const since = Date.parse(request.headers['if-modified-since'] ?? '');
    if (!Number.isNaN(since) && since >= modified.getTime()) {
      entry[1] = 304;
      response.writeHead(304, headers);
      response.end();
      return;
    }
    headers['Content-Length'] = statSync(body).size;
    entry[1] = 200;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    entry[2] = headers['Content-Length'];
    createReadStream(body).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolvePromise({
        url: `http://127.0.0.1:${server.address().port}/`,
        log,
        stop: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}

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
