// The page's service worker: it keeps the site's files, so that after one visit the page
// loads and runs without the network. The build writes the list of files below, each with
// the SHA-256 of its content, and the build's version, a hash of that list and of this code;
// so every new build is a new worker, which the browser finds at the next visit.
//
// Each build's files are kept in a cache of their own, filled whole or not at all, and each
// file is checked against its hash as it arrives: a host caught half-way through an update
// fails the check, and the worker is tried again at a later visit, never a cache of mixed
// builds. The new worker takes over at once and removes the caches of earlier builds that no
// open page still uses.
//
// A page is answered from the network when it answers in time, so that a new build shows at
// the next visit, and from the cache otherwise (no network, or too slow). The page's own
// files then come from the same place as the page, the network or that one cache: no page
// runs on a mix of two builds.
'use strict';

const version = '@PRISM_SITE_VERSION@';
const files = [@PRISM_SITE_FILES@];

// How long a page waits for the network before it is taken from the cache.
const networkWait = 3000;
const scope = self.registration.scope;
const prefix = `prism-demo ${scope} `;
const cacheName = prefix + version;
// Which build each open page runs: a cache's name, or "network". Kept in a cache too, since
// the browser may stop and restart the worker while a page is open.
const pagesName = `prism-demo ${scope} pages`;
const urls = new Set(files.map(([name]) => new URL(name, scope).href));
const pages = new Map();

const integrity = (hex) => 'sha256-' + btoa(String.fromCharCode(...hex.match(/../g).map((byte) => parseInt(byte, 16))));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(files.map(async ([name, hash]) => {
        const url = new URL(name, scope);
        const response = await fetch(url, { cache: 'no-cache', integrity: integrity(hash) });
        if (!response.ok)
          throw new Error(`${url}: HTTP ${response.status}`);
        await cache.put(url, response);
      }));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
    await self.skipWaiting();
  })());
});

const pinOf = async (clientId) => {
  if (!clientId)
    return undefined;
  if (!pages.has(clientId)) {
    const kept = await (await caches.open(pagesName)).match(new URL(`./pages/${clientId}`, scope));
    pages.set(clientId, kept ? await kept.text() : undefined);
  }
  return pages.get(clientId);
};
const pin = async (clientId, source) => {
  pages.set(clientId, source);
  await (await caches.open(pagesName)).put(new URL(`./pages/${clientId}`, scope), new Response(source));
};

// Forgets the pages that are closed, and gives the builds that open pages still run. A page
// that this worker has just answered may not be open yet: it is kept until a later worker.
const openBuilds = async () => {
  const open = new Set((await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.id));
  const builds = new Set([cacheName]);
  const kept = await caches.open(pagesName);
  for (const request of await kept.keys()) {
    const id = new URL(request.url).pathname.split('/').pop();
    if (open.has(id) || pages.get(id) !== undefined)
      builds.add(await (await kept.match(request)).text());
    else
      await kept.delete(request);
  }
  return builds;
};

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The builds that open pages still run stay, until the next build's worker finds their
    // pages gone.
    const inUse = await openBuilds();
    for (const name of await caches.keys())
      if (name.startsWith(prefix) && name !== pagesName && !inUse.has(name))
        await caches.delete(name);
  })());
});

const fromCache = async (name, request) => (await (await caches.open(name)).match(request, { ignoreSearch: true }))
  ?? fetch(request);

const page = async (event) => {
  const cached = async () => {
    await pin(event.resultingClientId, cacheName);
    event.waitUntil(openBuilds());
    return fromCache(cacheName, new URL('index.html', scope));
  };
  // A browser that does not say which page a request belongs to gets everything from the
  // cache, the page and its files alike.
  if (!event.resultingClientId)
    return (await (await caches.open(cacheName)).match(new URL('index.html', scope))) ?? fetch(event.request);
  const network = fetch(event.request, { cache: 'no-cache' }).then((response) => (response.ok ? response : undefined),
    () => undefined);
  const timeout = new Promise((done) => setTimeout(done, networkWait));
  const answer = await Promise.race([network, timeout]);
  if (!answer)
    return cached();
  await pin(event.resultingClientId, 'network');
  event.waitUntil(openBuilds());
  return answer;
};

const file = async (event) => {
  const source = (await pinOf(event.clientId)) ?? cacheName;
  // From the network past the browser's HTTP cache, as the page itself: a host that lets
  // files be kept for a while would otherwise give a new page the last build's files.
  return source === 'network' ? fetch(event.request, { cache: 'no-cache' }) : fromCache(source, event.request);
};

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  url.search = '';
  if (event.request.method !== 'GET')
    return;
  if (event.request.mode === 'navigate' && (url.href === scope || url.href === new URL('index.html', scope).href))
    event.respondWith(page(event));
  else if (urls.has(url.href))
    event.respondWith(file(event));
});
