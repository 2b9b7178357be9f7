// Keeps the site's files, so that its pages open and convert without a network: each page's
// files once that page has been visited, so that a visit of the window's page never fetches the
// workbench's engine. The build fills in each page's files and a version drawn from the files'
// contents, so that a new build replaces the old cache, keeping the pages the old one kept.
'use strict';

const CACHE = 'morvane-@VERSION@';
const GROUPS = @GROUPS@;

// The page of an address of the site: the workbench, or the window's page.
const groupOf = (url) => (new URL(url).pathname.endsWith('/workbench.html') ? 'workbench' : 'window');

async function keep(cache, group) {
  await cache.addAll(GROUPS[group]);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const open = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
    const groups = new Set(open.map((client) => groupOf(client.url)));
    for (const name of await caches.keys()) {
      if (!name.startsWith('morvane-') || name === CACHE) continue;
      const old = await caches.open(name);
      for (const [group, files] of Object.entries(GROUPS)) {
        if (await old.match(files[0], { ignoreSearch: true })) groups.add(group);
      }
    }
    if (groups.size === 0) groups.add('window');
    await Promise.all([...groups].map((group) => keep(cache, group)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('morvane-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The first visit of a page whose files are not kept yet keeps them.
  if (event.request.mode === 'navigate') {
    const group = groupOf(event.request.url);
    event.waitUntil(caches.open(CACHE).then(async (cache) => {
      if (!(await cache.match(GROUPS[group][0], { ignoreSearch: true }))) await keep(cache, group);
    }).catch(() => {}));
  }
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
