// Offline play and fast repeat visits. Each build stamps its version into this file
// (scripts/build-web), so a new build is a new service worker: it caches that build's files whole
// while the old one keeps serving, then takes over, and its activation drops the old cache. Until
// then every request is answered from the cache first, the network only for what it lacks: the
// program's files always come from one build, and a repeat visit loads nothing over the network.
// The spoken calls of a language (calls-<language>.*) are cached when the game first fetches them.
"use strict";

const cacheName = "bingo-@BINGO_BUILD@";
const pageFiles = ["./", "index.html", "bingo.js", "bingo.wasm", "bingo.deferred.wasm", "bingo.data",
                   "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  // Revalidated, not taken from the HTTP cache blindly: the files must be this build's.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(pageFiles.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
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
    caches.open(cacheName).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((cached) => cached || fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      }))));
});
