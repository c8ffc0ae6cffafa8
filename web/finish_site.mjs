#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Finishes the page's folder once its files are in place (cmake/web.cmake runs it, with the
// names of the page's files from its one list):
// - writes sw.js from the template, with the list of the files that the page needs offline
//   and a digest of their contents, so that a new build is a new service worker with a cache
//   of its own;
// - writes the size of bpconsult.wasm into index.html, against which the page counts its
//   loading;
// - writes beside every file that compresses its .br and .gz twin, for a static server that
//   serves those where the browser accepts them.
//
// Usage: finish_site.mjs SITE_DIR SW_TEMPLATE FILE...
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, statSync, unlinkSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [site, template, ...files] = process.argv.slice(2);
if (!site || !template || !files.includes('index.html')) {
  console.error('usage: finish_site.mjs SITE_DIR SW_TEMPLATE FILE... (index.html among them)');
  process.exit(2);
}
const COMPRESSED = /\.(html|css|js|mjs|wasm|webmanifest|svg|ico)$/;

for (const name of readdirSync(site)) {
  if (name.endsWith('.br') || name.endsWith('.gz')) unlinkSync(join(site, name));
}

// The page as copied holds the placeholder; a page finished before holds the number.
const page = join(site, 'index.html');
const wasmBytes = String(statSync(join(site, 'bpconsult.wasm')).size);
writeFileSync(page, readFileSync(page, 'utf8').replace(/data-wasm-bytes="[^"]*"/,
    `data-wasm-bytes="${wasmBytes}"`));

const digest = createHash('sha256');
for (const name of files) digest.update(name).update(readFileSync(join(site, name)));
const worker = readFileSync(template, 'utf8')
    .replace('@VERSION@', digest.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(['./', ...files]));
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
