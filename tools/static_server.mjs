#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// A plain static server for the page's folder, as a static host serves it: the compressed
// twins where the browser accepts them. The page's tests and tools/bench_web_load.mjs use
// serve(); run as a program, it serves the folder on this machine only:
//
//   tools/static_server.mjs [SITE] [PORT]   (SITE defaults to build/web/site, PORT to 8000)
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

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

// A plain static server for the folder on 127.0.0.1 (port 0: a free one), as a static host
// serves it: a file's precompressed .br or .gz twin where there is one and the browser accepts it
// (set precompressed to false for a host that serves the files as they are), and 304 for a
// copy the browser holds already; cacheControl is the header sent with every file. Resolves to {url, stop, log}: log holds [path, status,
// bytes of the body sent] of each request.
export function serve(dir, {precompressed = true, cacheControl = 'no-cache', port = 0} = {}) {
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
    server.listen(port, '127.0.0.1', () => {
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

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
  const site = resolve(process.argv[2] ?? join(root, 'build/web/site'));
  const port = Number(process.argv[3] ?? 8000);
  const server = await serve(site, {port});
  console.log(`serving ${site} at ${server.url} (Ctrl+C ends)`);
}
