// The site's service worker, which lets a second visit play without the
// network and installs the page as an app. Every file but the page, this
// worker and the manifest is named by its contents, so a cache holds each
// build's files apart: a visit with the network takes the page anew, and
// with it a whole build, old or new, never a mix.
"use strict";

const build = "@BUILD@";
const cacheName = "nightglaze-" + build;
const shell = @SHELL@;

self.addEventListener("install", function (event) {
  // Fetched past the browser's cache: this worker's own build. A page of
  // another build (the site changed meanwhile) fails the install, and this
  // worker is not used.
  event.waitUntil(
    caches.open(cacheName).then(async function (cache) {
      const requests = shell.map(function (name) {
        return new Request(name, { cache: "reload" });
      });
      const responses = await Promise.all(requests.map((r) => fetch(r)));
      for (const response of responses) {
        if (!response.ok) throw new Error(response.url + ": " + response.status);
      }
      const page = await responses[0].clone().text();
      if (!page.includes(build)) throw new Error("the site changed while it was installed");
      await Promise.all(responses.map((response, i) => cache.put(requests[i], response)));
    })
  );
});

self.addEventListener("activate", function (event) {
  // Pages of older builds are closed by now (a worker waits until they
  // are): their caches go.
  event.waitUntil(
    caches.keys().then(function (keys) {
      return Promise.all(
        keys.filter((k) => k.startsWith("nightglaze-") && k !== cacheName).map((k) => caches.delete(k))
      );
    })
  );
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The network first, so that a new build is taken as soon as there is
    // one; the kept page when there is no network.
    event.respondWith(
      fetch(request).catch(async function () {
        const kept = await caches.match("./", { cacheName: cacheName });
        return kept || Response.error();
      })
    );
    return;
  }
  // Everything else is named by its contents: a kept copy is the file. The
  // page asks past the cache ("reload") for a copy it found damaged.
  event.respondWith(
    (async function () {
      if (request.cache !== "reload" && request.cache !== "no-store") {
        const kept = await caches.match(request);
        if (kept) return kept;
      }
      const response = await fetch(request);
      if (response.ok && response.status === 200 && !request.url.endsWith("sw.js")) {
        const copy = response.clone();
        // A cache that is full or gone keeps nothing; the game still plays.
        caches
          .open(cacheName)
          .then((cache) => cache.put(request, copy))
          .catch(function () {});
      }
      return response;
    })()
  );
});
