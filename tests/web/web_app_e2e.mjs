// The web page as an app, in a real browser: it starts whatever language the browser and the
// system report, says in German where it cannot start, does on a phone's touch screen what
// it does with a mouse, can be installed, and after one visit runs without the network,
// taking a new build whole at the next visit, from the root of a host or from a folder.
// Usage: node web_app_e2e.mjs SITE TEST_SITE PRISM_FRAMES MODULES [BROWSER]
//   BROWSER: chromium (the default), firefox, or webkit (WebKitGTK's MiniBrowser through
//   WebKitWebDriver, whose language comes from the system's locale: web_e2e_webkit.mjs
//   tries those, and the languages here run in the other two).
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { contentSecurityPolicy as policy, launchBrowser } from './page_helpers.mjs';
import { webDriver } from './ready.mjs';
import { watchedPage, webKit } from './webkit.mjs';

const [site, testSite, framesTool, modules, browserName = 'chromium'] = process.argv.slice(2);
const built = [site, join(testSite, 'step-message.html')];
const webkit = browserName === 'webkit';
const puppeteer = webkit ? null : webDriver(modules, built);
const selenium = webkit ? await webKit(modules, built) : null;
const source = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..');
const chromium = browserName === 'chromium';

let passes = 0;
let failures = 0;
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} - ${what}${ok || !detail ? '' : ` (${detail})`}`);
  ok ? ++passes : ++failures;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- A static host of the test's own, which can be told to go down, to serve another build,
// to send a policy without WebAssembly, or to lose a file. It sends what docs/release.md asks
// of hosts, as scripts/serve-web.mjs does.
const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const host = { folder: site, missing: new Set(), policy, caching: 'no-cache' };
function answer(request, response) {
  const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  // The site at the root and again in a folder of it, as a project page is; the test pages beside.
  let name = path.replace(/^\/sub\//, '/').slice(1) || 'index.html';
  if (name.endsWith('/')) name += 'index.html';
  const folder = [host.folder, testSite, watched].find((f) => readdirSync(f).includes(name)) ?? testSite;
  if (name.includes('/') || name.includes('..') || host.missing.has(name) || !readdirSync(folder).includes(name)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream', 'Cache-Control': host.caching,
    'Content-Security-Policy': host.policy });
  response.end(readFileSync(join(folder, name)));
}
let server;
let port = 0;
const up = () => new Promise((done) => {
  server = createServer(answer);
  server.listen(port, '127.0.0.1', () => {
    port = server.address().port;
    done();
  });
});
const down = () => new Promise((done) => {
  server.close(() => done());
  server.closeAllConnections();
});
const work = mkdtempSync(join(tmpdir(), 'prism-web-app-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
// The test's own copies of the pages, each with a script of the test's before the page's:
// WebDriver cannot give the page a function before it loads, as DevTools can.
const watched = join(work, 'watched');
mkdirSync(watched);
await up();
const base = `http://127.0.0.1:${port}/`;


function launch(language) {
  return webkit ? selenium.openBrowser('de_DE.UTF-8') : launchBrowser(puppeteer, browserName, language);
}
let browser = await launch();

// A page of the site, opened in a new tab (in WebKit, the one window, as its driver has it),
// with `before` (a function and its arguments) run in it before its own scripts. `run`
// runs a function in it and gives what it returns, or what its promise gives.
async function open(path = 'index.html', before) {
  if (webkit) {
    let name = path;
    if (before) {
      const [fn, ...args] = before;
      cpSync(join([site, testSite].find((f) => readdirSync(f).includes(path)), path), join(watched, path));
      name = watchedPage(watched, path, `(${fn})(...${JSON.stringify(args)});\n`);
    }
    await browser.get(base + name);
    return {
      run: async (fn, ...args) => {
        const said = await browser.executeAsyncScript(`const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (${fn})(...${JSON.stringify(args)})).then((value) => done({ value }), (error) => done({ error: String(error) }));`);
        if (said?.error) throw new Error(said.error);
        return said?.value;
      },
      click: async (selector) => (await browser.findElement(selenium.By.css(selector))).click(),
      close: async () => {},
    };
  }
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(...before);
  await page.goto(base + path);
  page.run = (fn, ...args) => page.evaluate(fn, ...args);
  return page;
}
// Until `fn` in the page gives something, or `ms` have passed (then null).
async function waitIn(page, fn, ms, ...args) {
  for (const until = Date.now() + ms; Date.now() < until; await sleep(100)) {
    const value = await (page.run ?? page.evaluate.bind(page))(fn, ...args).catch(() => null);
    if (value) return value;
  }
  return null;
}
// The window up (its form shown, its buttons there) or the page's word that it is not.
const outcome = async (page) => (await waitIn(page, () => {
  const failure = document.querySelector('.failure');
  if (failure) return { failure: failure.textContent, role: failure.getAttribute('role'), forms: document.querySelectorAll('.form').length };
  const form = document.querySelector('.form');
  const buttons = [...document.querySelectorAll('.form button')].map((b) => b.textContent);
  return form && !form.hidden && String(buttons) === 'Start,Ansicht' && { started: true };
}, 10000)) ?? { neither: true };

// --- Every language that a browser or a system may report: valid tags, a system's locale
// names as they stand, and none at all. The page starts, and the separator is the
// language's, or the C library's "." where it names none.
const languages = [
  ['de-DE', ','], ['de-CH', '.'], ['fr-FR', ','], ['en-US', '.'],
  ['de_DE.UTF-8', ','], ['de_DE@euro', ','], ['en_US.UTF-8', '.'],
  ['C', '.'], ['c', '.'], ['POSIX', '.'], ['C.UTF-8', '.'], ['c.utf-8', '.'],
  ['', '.'], [undefined, '.'], ['x-bogus-', '.'],
];
const reportLanguage = (language) => {
  Object.defineProperty(Navigator.prototype, 'language', { get: () => language, configurable: true });
  Object.defineProperty(Navigator.prototype, 'languages', { get: () => (language === undefined ? undefined : language ? [language] : []), configurable: true });
};
for (const [language, separator] of webkit ? [] : languages) {
  let page = await open('index.html', [reportLanguage, language]);
  const started = await outcome(page);
  await page.close();
  page = await open('step-message.html', [reportLanguage, language]);
  const message = await waitIn(page, () => document.querySelector('dialog[open] p')?.textContent, 10000);
  await page.close();
  check(`with the browser's language ${JSON.stringify(language)} the page starts, and a refused step reads 3${separator}00`,
    started.started && message === `3${separator}00 für "Step" ist nicht erlaubt!`, `${JSON.stringify(started)}, ${message}`);
}

// --- Where the program cannot start, the page says why in place of the window, and in German.
const cannotStart = [
  ['a browser without WebAssembly', { before: [() => { delete globalThis.WebAssembly; }] },
    'DEMO kann nicht starten: Dieser Browser führt kein WebAssembly aus'],
  ['a host whose policy forbids WebAssembly', { policy: policy.replace(" 'wasm-unsafe-eval'", '') },
    'DEMO kann nicht starten: Der Browser lässt hier kein WebAssembly zu'],
  ['the program\'s script missing', { missing: 'prism-demo.js' },
    'DEMO kann nicht starten: Die Datei „prism-demo.js“ ließ sich nicht laden.'],
  ['its WebAssembly missing', { missing: 'prism-demo.wasm' },
    'DEMO kann nicht starten: Die Datei „prism-demo.wasm“ ließ sich nicht laden.'],
  ['an error while the window is built', {
    before: [() => {
      const create = Document.prototype.createElement;
      Document.prototype.createElement = function (name, ...rest) {
        if (name === 'canvas') throw new Error('no canvas here');
        return create.call(this, name, ...rest);
      };
    }],
  }, 'DEMO kann nicht starten: Beim Start ist ein Fehler aufgetreten.'],
];
for (const [what, how, expected] of cannotStart) {
  host.policy = how.policy ?? policy;
  if (how.missing) host.missing.add(how.missing);
  const page = await open('index.html', how.before);
  const seen = await outcome(page);
  await page.close();
  host.policy = policy;
  host.missing.clear();
  check(`${what}: the page says so in place of the window, as an alert`,
    seen.failure?.startsWith(expected) && seen.role === 'alert' && seen.forms === 0, JSON.stringify(seen));
}
{
  // Once the window is up, an error of the page's is no reason to take it away.
  const page = await open();
  await outcome(page);
  await page.run(() => { setTimeout(() => { throw new Error('later'); }); });
  await sleep(200);
  const seen = await outcome(page);
  await page.close();
  check('an error after the start leaves the window as it is', seen.started === true, JSON.stringify(seen));
}

// --- Installable: the manifest, its icons and iOS's.
{
  const page = await open();
  await outcome(page);
  const app = await page.run(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const picture = async (href) => {
      const image = await createImageBitmap(await (await fetch(href)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      let opaque = true;
      for (let i = 3; i < pixels.length; i += 4) opaque &&= pixels[i] === 255;
      return { size: `${image.width}x${image.height}`, opaque };
    };
    const icons = [];
    for (const icon of manifest.icons ?? []) icons.push({ sizes: icon.sizes, ...(await picture(new URL(icon.src, link.href))) });
    const touch = document.querySelector('link[rel=apple-touch-icon]');
    return {
      manifest, icons, touch: touch && (await picture(touch.href)),
      theme: document.querySelector('meta[name=theme-color]')?.content,
    };
  });
  const { manifest } = app;
  check('the web app manifest names the app DEMO, standalone, in the window colour', manifest.name === 'DEMO'
    && manifest.short_name === 'DEMO' && manifest.display === 'standalone' && manifest.theme_color === app.theme
    && manifest.background_color === app.theme && manifest.start_url === './', JSON.stringify(manifest));
  check('its icons are 192 and 512 pixels, each the size it claims',
    String(app.icons.map((i) => i.sizes)) === '192x192,512x512' && app.icons.every((i) => i.size === i.sizes), JSON.stringify(app.icons));
  check('iOS\'s home screen has an opaque icon of 180 pixels', app.touch?.size === '180x180' && app.touch?.opaque, JSON.stringify(app.touch));
  if (chromium) { // only the DevTools protocol tells what keeps a page from being installed
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check('Chromium finds nothing that keeps the page from being installed', installabilityErrors.length === 0,
      JSON.stringify(installabilityErrors));
    await cdp.detach();
  }
  await page.close();
}

// --- A phone: 390 x 844 CSS pixels at 3 device pixels a pixel, touch only. Only Chromium can
// be told to emulate one.
if (chromium) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(base + 'index.html');
  await outcome(page);
  const background = await page.evaluate(() => getComputedStyle(document.querySelector('.form')).backgroundColor.match(/[0-9]+/g).slice(0, 3).map(Number));
  const frames = join(work, 'frames');
  execFileSync(framesTool, ['--out', frames, '--background', background.map((v) => v.toString(16).padStart(2, '0')).join('')]);
  const box = await page.evaluate(() => { const r = document.querySelector('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; });
  const shot = await page.screenshot({ clip: box, encoding: 'base64' });
  const exact = await page.evaluate(async (data, frame) => {
    const decode = async (bytes) => {
      const image = await createImageBitmap(new Blob([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.width, height: image.height, pixels: context.getImageData(0, 0, image.width, image.height).data };
    };
    const shown = await decode(data);
    const drawn = await decode(frame);
    if (shown.width !== drawn.width * 3 || shown.height !== drawn.height * 3) return `${shown.width} x ${shown.height}`;
    for (let y = 0; y < shown.height; y++)
      for (let x = 0; x < shown.width; x++) {
        const i = (y * shown.width + x) * 4;
        const j = (Math.floor(y / 3) * drawn.width + Math.floor(x / 3)) * 4;
        for (let c = 0; c < 3; c++) if (shown.pixels[i + c] !== drawn.pixels[j + c]) return `device pixel ${x},${y}`;
      }
    return 'exact';
  }, shot, readFileSync(join(frames, 'solid-00.png')).toString('base64'));
  check('on a phone the picture is frame 0, each pixel three by three device pixels', exact === 'exact', exact);
  const state = () => page.evaluate(() => ({
    captions: [...document.querySelectorAll('.form button')].map((b) => b.textContent),
    picture: document.querySelector('canvas').getAttribute('aria-label'),
    scroll: [scrollX, scrollY, document.scrollingElement.scrollWidth - innerWidth, document.scrollingElement.scrollHeight - innerHeight],
    scale: visualViewport.scale,
  }));
  const tap = async (n) => {
    const b = await page.evaluate((n) => { const r = document.querySelectorAll('.form button')[n].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; }, n);
    await page.touchscreen.tap(b[0], b[1]);
    await sleep(150);
  };
  const steady = (s) => String(s.scroll) === '0,0,0,0' && s.scale === 1;
  await tap(0);
  const turning = await state();
  check('a tap on Start turns the prism', turning.captions[0] === 'Stop' && turning.picture === 'Drehendes Prisma in Flächenansicht', JSON.stringify(turning));
  await tap(1);
  const edges = await state();
  check('a tap on Ansicht shows the edges', edges.picture === 'Drehendes Prisma in Kantenansicht', JSON.stringify(edges));
  await tap(0);
  await sleep(100);
  const stood = await state();
  check('a tap on Stop stands it', stood.captions[0] === 'Start' && stood.picture === 'Stehendes Prisma in Kantenansicht', JSON.stringify(stood));
  // Two quick taps on one button are two presses, not a zoom.
  await tap(0);
  await tap(0);
  await sleep(200);
  const twice = await state();
  check('and the page neither scrolls nor zooms on its own, two quick taps included',
    [turning, edges, stood, twice].every(steady) && twice.captions[0] === 'Start', JSON.stringify(twice));
  await page.close();
}

// --- Offline, and a new build. Each visit is a new page in the same browser, as a user's
// next visit is. What a page runs is read three ways: the markers that the second build's
// page, style and script carry, and each of the site's files as the page gets it now. The
// host lets browsers keep every file for ten minutes, as many static hosts do (GitHub Pages
// among them): a new build must still be taken whole.
host.caching = 'max-age=600';
await browser.close();
browser = await launch();
const site2 = join(work, 'site-2');
cpSync(site, site2, { recursive: true });
appendFileSync(join(site2, 'style.css'), '\n:root { --prism-build: "2"; }\n');
appendFileSync(join(site2, 'start.js'), '\nwindow.prismStartBuild = "2";\n');
appendFileSync(join(site2, 'prism-demo.js'), '\nwindow.prismProgramBuild = "2";\n');
writeFileSync(join(site2, 'index.html'), readFileSync(join(site2, 'index.html'), 'utf8')
  .replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="prism-build" content="2">'));
// The WebAssembly with a custom section more, which changes its bytes and nothing else.
const section = Buffer.concat([Buffer.from([0, 13, 11]), Buffer.from('prism-build'), Buffer.from('2')]);
appendFileSync(join(site2, 'prism-demo.wasm'), section);
execFileSync('cmake', [`-DSITE=${site2}`, `-DTEMPLATE=${join(source, 'app', 'web', 'service-worker.js')}`, '-P',
  join(source, 'cmake', 'ServiceWorker.cmake')]);
const hashes = (folder) => Object.fromEntries(readdirSync(folder).filter((n) => !['service-worker.js', 'SHA256SUMS'].includes(n))
  .map((n) => [n, createHash('sha256').update(readFileSync(join(folder, n))).digest('hex')]));
const builds = { 1: hashes(site), 2: hashes(site2) };

async function visit(folder) {
  const page = await open(`${folder}index.html`);
  const seen = await outcome(page);
  const got = await page.run(async (names) => {
    const files = {};
    for (const name of names) {
      try {
        const bytes = await (await fetch(name)).arrayBuffer();
        files[name] = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].map((b) => b.toString(16).padStart(2, '0')).join('');
      } catch {
        files[name] = null;
      }
    }
    return {
      files,
      markers: [document.querySelector('meta[name=prism-build]')?.content ?? '1',
        getComputedStyle(document.documentElement).getPropertyValue('--prism-build').trim().replaceAll('"', '') || '1',
        window.prismStartBuild ?? '1', window.prismProgramBuild ?? '1'],
      controlled: !!navigator.serviceWorker?.controller,
    };
  }, Object.keys(builds[1]));
  // The prism turns: the picture's corner pixels are not all the background's after a while.
  await page.click('.form button').catch(() => {});
  await sleep(300);
  const turns = await page.run(() => document.querySelector('.form button')?.textContent === 'Stop'
    && document.querySelector('canvas').getAttribute('aria-label') === 'Drehendes Prisma in Flächenansicht');
  await page.close();
  const build = ['1', '2'].find((b) => Object.entries(got.files).every(([name, hash]) => builds[b][name] === hash)) ?? 'a mix';
  return { started: seen.started === true && turns, build, markers: [...new Set(got.markers)].join(','), controlled: got.controlled };
}
// Until the worker of the folder has the build's files, and has taken over.
async function kept(folder, build) {
  const page = await open(`${folder}index.html`);
  const ready = await waitIn(page, async (build) => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration?.active || registration.installing || registration.waiting) return false;
    const names = await caches.keys();
    const scope = registration.scope;
    const builds = names.filter((n) => n.startsWith(`prism-demo ${scope} `) && !n.endsWith(' pages'));
    if (builds.length !== 1) return false;
    const cache = await caches.open(builds[0]);
    return (await cache.match(new URL('prism-demo.wasm', scope))) && (await (await cache.match(new URL('prism-demo.wasm', scope))).arrayBuffer()).byteLength === build;
  }, 20000, readFileSync(join(build === 1 ? site : site2, 'prism-demo.wasm')).length) === true;
  await page.close();
  return ready;
}

for (const folder of ['', 'sub/']) {
  const where = folder ? 'in a folder of the host' : 'at the root of the host';
  host.folder = site;
  const first = await visit(folder);
  check(`${where}: the first visit runs build 1 from the network`, first.started && first.build === '1' && first.markers === '1', JSON.stringify(first));
  check(`${where}: and its service worker keeps build 1's files`, await kept(folder, 1));
  await down();
  const offline = await visit(folder);
  check(`${where}: with the network off, the next visit loads and runs build 1`,
    offline.started && offline.build === '1' && offline.markers === '1' && offline.controlled, JSON.stringify(offline));
  host.folder = site2;
  await up();
  const next = await visit(folder);
  check(`${where}: after build 2 is put up, the next visit runs build 2 whole`, next.started && next.build === '2' && next.markers === '2', JSON.stringify(next));
  check(`${where}: and the worker replaces build 1's files with build 2's`, await kept(folder, 2));
  await down();
  const offline2 = await visit(folder);
  check(`${where}: with the network off again, build 2 loads and runs, whole`,
    offline2.started && offline2.build === '2' && offline2.markers === '2', JSON.stringify(offline2));
  await up();
}
{
  // The folder's worker keeps the folder's files and no other.
  const page = await open('index.html');
  const scopes = await page.run(async () => (await navigator.serviceWorker.getRegistrations()).map((r) => new URL(r.scope).pathname).sort());
  await page.close();
  check('the root and the folder each have a worker of their own', String(scopes) === '/,/sub/', String(scopes));
}

await browser.close();
await down();
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
