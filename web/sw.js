// SPDX-License-Identifier: MIT
// The page's service worker: it keeps the files of the page in a cache of its own build, so
// that after the first visit the page starts without the network. web/finish_site.mjs puts in
// the build's digest and the list of files. Requests are answered from the cache first; a
// file that is not in it comes from the network, and a page that is neither (an unknown
// address, offline) is a short notice that links to the page. A new build is a new worker,
// which fills its cache with the files as the server has them now (each asked again of the
// server, not taken as fresh from the browser's HTTP cache, which may still hold the files of
// the build before; an unchanged file costs a 304), takes over and drops the caches of the
// builds before it.
'use strict';

const CACHE = 'bpconsult-@VERSION@';
const FILES = @FILES@;

const OFFLINE_PAGE = `<!doctype html><html lang="ja"><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>bpconsult</title>
<style>:root{color-scheme:dark}body{font-family:sans-serif;margin:2rem;line-height:1.6}</style>
<p>このページは、ネットワークにつながっていないため開けません。</p>
<p><a href="${new URL('./', self.location).pathname}">bpconsult のページ</a>は、つながっていなくても開けます。</p></html>`;

self.addEventListener('install', (event) => {
  const fresh = FILES.map((file) => new Request(file, {cache: 'no-cache'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((cached) => cached ?? fetch(request).catch((error) => {
        if (request.mode !== 'navigate') throw error;
        return new Response(OFFLINE_PAGE, {headers: {'Content-Type': 'text/html; charset=utf-8'}});
      })));
});
