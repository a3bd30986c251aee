// Keeps a copy of the whole build, so the game starts without a network once it has been
// opened. The build writes its version below; a new build fills a new cache and drops the old.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'slicework-' + VERSION;
const FILES = ['./', 'index.html', 'page.css', 'app.js', 'slicework.js', 'slicework.wasm',
  'slicework.data', 'manifest.webmanifest', 'icons/icon-32.png', 'icons/icon-192.png',
  'icons/icon-512.png', 'icons/icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('slicework-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cached copy first (it is the build that was installed); the network for anything else.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    if (request.mode === 'navigate') {
      const page = await cache.match('index.html');
      if (page) {
        try { return await fetch(request); } catch (e) { return page; }
      }
    }
    return fetch(request);
  }));
});
