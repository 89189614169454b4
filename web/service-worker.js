// Offline play: the page's files are cached when the service worker installs. Requests go to the
// network first, so a new version is picked up at once, and fall back to the cache when the
// network is not there; the program's three files always come from the same version because each
// good answer replaces the cached one.
"use strict";

const cacheName = "bingo-v1";
const pageFiles = ["./", "index.html", "bingo.js", "bingo.wasm", "bingo.data", "manifest.webmanifest",
                   "icon.svg", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })));
});
