// SPDX-License-Identifier: MIT
// The page's service worker: it keeps the page's files in a cache of its own build
// (web/finish_site.mjs puts in the build's digest and the list of files), so that after the
// first visit the page starts without the network. Requests are answered from the cache, else
// from the network; a page that is neither is a notice that links to the page. A new build is
// a new worker: it asks the server for each file again (the browser's HTTP cache may still
// hold the old build; an unchanged file costs a 304), takes over and drops the old caches.
'use strict';

const CACHE = 'bpconsult-@VERSION@';
const FILES = @FILES@;

const OFFLINE_PAGE = `<!doctype html><html lang="ja"><meta charset="utf-8"><title>bpconsult</title>
<p>このページは、ネットワークにつながっていないため開けません。
<p><a href="${new URL('./', self.location).pathname}">bpconsult のページ</a>は、つながっていなくても開けます。`;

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
