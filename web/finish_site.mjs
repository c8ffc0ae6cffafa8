#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Finishes the page's folder once its files are in place (cmake/web.cmake runs it):
// - writes sw.js from the template, with the list of the files that the page needs offline
//   and a digest of their contents, so that a new build is a new service worker with a cache
//   of its own;
// - writes beside every file that compresses its .br and .gz twin, for a static server that
//   serves those where the browser accepts them.
//
// Usage: finish_site.mjs SITE_DIR SW_TEMPLATE
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, unlinkSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [site, template] = process.argv.slice(2);
const OFFLINE = ['./', 'index.html', 'style.css', 'terminal.js', 'xterm.js', 'xterm.css',
  'bpconsult.js', 'bpconsult.wasm', 'manifest.webmanifest', 'favicon.ico', 'icon.svg',
  'icon-192.png', 'icon-512.png'];
const COMPRESSED = /\.(html|css|js|mjs|wasm|webmanifest|svg|ico)$/;

for (const name of readdirSync(site)) {
  if (name.endsWith('.br') || name.endsWith('.gz')) unlinkSync(join(site, name));
}

const digest = createHash('sha256');
for (const name of OFFLINE.slice(1)) digest.update(name).update(readFileSync(join(site, name)));
const worker = readFileSync(template, 'utf8')
    .replace('@VERSION@', digest.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(OFFLINE));
writeFileSync(join(site, 'sw.js'), worker);

for (const name of readdirSync(site)) {
  if (!COMPRESSED.test(name)) continue;
  const bytes = readFileSync(join(site, name));
  const brotli = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  const gzip = gzipSync(bytes, {level: 9});
  if (gzip.length < bytes.length) writeFileSync(join(site, `${name}.gz`), gzip);
  if (brotli.length < bytes.length) writeFileSync(join(site, `${name}.br`), brotli);
}
