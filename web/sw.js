// SPDX-License-Identifier: MIT
// The page's service worker: it keeps the files of the page in a cache of its own build, so
// that after the first visit the page starts without the network. web/finish_site.mjs puts in
// the build's digest and the list of files. Requests are answered from the cache first; a
// file that is not in it comes from the network. A new build is a new worker, which fills its
// cache, takes over and drops the caches of the builds before it.
'use strict';

const CACHE = 'bpconsult-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(event.request, {ignoreSearch: true}))
      .then((cached) => cached ?? fetch(event.request)));
});
