// The web page in a real browser, driven through the DevTools protocol (puppeteer-core) as a
// user would drive it: clicks, keys, and what the page shows, read from its canvas and from
// screenshots and compared pixel for pixel with the frame tool's frames.
// Usage: node web_e2e.mjs SITE TEST_SITE PRISM_FRAMES MODULES [BROWSER]
//   SITE: the built site; TEST_SITE: the test pages; MODULES: where npm ci installed
//   puppeteer-core; BROWSER: chromium (the default) or firefox.
import { join } from 'node:path';
import { webDriver } from './ready.mjs';
import {
  windowLayout, boxOf, checks, sleep, serveSite, contentSecurityPolicy, colourOf, hex, instrument, watchPolicy,
  pngHelpers, pageHelpers, readLayout, readPictureName, tickTiming, tickTimingHolds, tickTimingSays, ticksAfterBusy,
  timersWhileStanding, wholePixels, launchBrowser,
} from './page_helpers.mjs';

const [site, testSite, framesTool, modules, browserName = 'chromium'] = process.argv.slice(2);
const puppeteer = webDriver(modules, [site, join(testSite, 'step-message.html')]);
const { client, storedClient, picture, button1, button2, stored_button1: storedButton1, stored_button2: storedButton2 } = windowLayout();
const { check, finish } = checks();
const { base, framesFor } = await serveSite(site, testSite, framesTool);

const launch = (language) => launchBrowser(puppeteer, browserName, language);
const chromium = browserName === 'chromium';
let browser = await launch();

const violations = [];

async function openPage(options = {}) {
  const page = await browser.newPage();
  if (options.deviceScaleFactor) {
    // puppeteer sets a screen orientation together with the viewport, which Firefox ESR 140
    // (Debian 12's) does not know; the viewport and its scale are set all the same, and the
    // size of the screenshot shows whether they were.
    await page.setViewport({ width: 400, height: 400, deviceScaleFactor: options.deviceScaleFactor }).catch((error) => {
      if (!String(error?.message).includes('setScreenOrientationOverride')) throw error;
    });
  }
  if (options.features) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: options.features });
  }
  page.on('console', (message) => {
    if (message.text().startsWith('prism-csp-violation')) violations.push(`${options.path ?? 'index.html'}: ${message.text()}`);
  });
  await page.evaluateOnNewDocument(watchPolicy);
  await page.evaluateOnNewDocument(instrument);
  page.prismResponse = await page.goto(base + (options.path ?? 'index.html'));
  await page.evaluate(pageHelpers, picture);
  await page.evaluate(pngHelpers);
  return page;
}

// --- The page as it opens.
let page = await openPage();
await page.waitForSelector('canvas');
await page.waitForFunction(() => document.querySelector('.form') && !document.querySelector('.form').hidden);
check('the page is titled DEMO', (await page.title()) === 'DEMO');
const policy = page.prismResponse?.headers()['content-security-policy'];
check('the page is served under the strict Content Security Policy',
  policy === contentSecurityPolicy, policy);
const layout = await page.evaluate(readLayout);
check(`the client area is ${client.width} x ${client.height}, centred in the viewport`, String(layout.form) === `${client.width},${client.height}` && layout.centre.every((d) => Math.abs(d) <= 0.5), JSON.stringify(layout));
check(`the picture is a ${picture.width} x ${picture.height} canvas at (${picture.left}, ${picture.top})`, String(layout.canvas) === String(boxOf(picture)), String(layout.canvas));
check(`Start and Ansicht are buttons at (${button1.left}, ${button1.top}) and (${button2.left}, ${button2.top}), ${button1.width} x ${button1.height}`, String(layout.b1) === String(boxOf(button1)) && String(layout.b2) === String(boxOf(button2)));
check('reading "Start" and a greyed "Ansicht"', String(layout.captions) === 'Start,Ansicht' && String(layout.disabled) === 'false,true');
// The form's font is 11 pixels high; a button keeps the browser's own font unless it inherits.
check('the captions are 11 CSS pixels high, the form\'s font', String(layout.fonts) === '11px,11px', String(layout.fonts));
check('the window colour is the browser\'s ButtonFace', layout.colour === layout.buttonFace, `${layout.colour} vs ${layout.buttonFace}`);
const background = colourOf(layout.colour);
const folder = framesFor(hex(background));
await page.evaluate(async (f) => { window.solid = await loadFrames(f, 'solid'); window.seeThrough = await loadFrames(f, 'see-through'); }, folder);
const shown = (view = 'solid') => page.evaluate((v, b) => shownFrame(v === 'solid' ? solid : seeThrough, b), view, background);
await page.waitForFunction((b) => shownFrame(solid, b) >= 0, {}, background).catch(() => {});
check('the first frame equals the frame tool\'s frame 0, read from the canvas', (await shown()) === 0);
const a11y = async () => page.evaluate(readPictureName);
let [role, name, description] = await a11y();
check('the canvas is an image to screen readers, named in German', role === 'img' && name === 'Stehendes Prisma in Flächenansicht' && description.startsWith('Ein quadratisches Prisma steht still.'), `${role} ${name}`);
if (chromium) { // the accessibility tree is read through the DevTools protocol
  const tree = await page.accessibility.snapshot();
  const nodes = (node) => [node, ...(node.children ?? []).flatMap(nodes)];
  const imageNode = nodes(tree).find((node) => node.role === 'image' || node.role === 'img');
  check('and the browser\'s accessibility tree has an image of that name and description',
    imageNode?.name === 'Stehendes Prisma in Flächenansicht' && imageNode?.description?.startsWith('Ein quadratisches Prisma steht still.'), JSON.stringify(imageNode));
}

// --- Start, the turning, the tick period.
const clickButton = (n) => page.click(`.form button:nth-of-type(${n})`);
await clickButton(1);
const seen = [];
for (let i = 0; i < 60; i++) { seen.push(await shown()); await sleep(10); }
check('Start turns the prism, and every frame seen is one of the frame tool\'s solid frames', seen.every((n) => n >= 0) && new Set(seen).size > 5, seen.join(' '));
[role, name] = await a11y();
check('the picture now says that the prism turns', name === 'Drehendes Prisma in Flächenansicht', name);
const news = await page.evaluate(() => document.querySelector('[aria-live="polite"]')?.textContent);
check('and a polite live region has a screen reader say so', news === 'Drehendes Prisma in Flächenansicht', news);
if (chromium) { // the accessibility tree, through the DevTools protocol
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const live = nodes.find((n) => (n.properties ?? []).some((p) => p.name === 'live' && p.value?.value === 'polite'));
  const below = (node) => (node?.childIds ?? []).map((id) => nodes.find((n) => n.nodeId === id)).filter(Boolean)
    .flatMap((n) => [n, ...below(n)]);
  check('the browser\'s accessibility tree has the live region with the news',
    below(live).some((n) => n.name?.value === 'Drehendes Prisma in Flächenansicht'), JSON.stringify(live));
  await session.detach();
}
await sleep(2000);
const timing = await page.evaluate(tickTiming);
check(`the ticks come every 20.0 ms (${tickTimingSays(timing)})`, tickTimingHolds(timing));
// The page busy for five periods: afterwards the tick that fell due comes at once, and the
// next on its own time; ticks stored up would come five at once. Within 30 ms there is
// room for at most two ticks on time after the late one.
const afterBusy = await page.evaluate(ticksAfterBusy);
check('and are never stored up: after the page was busy for five periods, the ticks go on as before',
  timing.longestBurst <= 1 && afterBusy <= 3, `${afterBusy} ticks within 30 ms, ${timing.longestBurst} close together`);

// --- Ansicht, Stop.
await clickButton(2);
await page.waitForFunction((b) => shownFrame(seeThrough, b) >= 0, { timeout: 3000 }, background).catch(() => {});
check('Ansicht switches to the see-through view', (await shown('see-through')) >= 0);
await clickButton(1);
await sleep(200);
const stood = await shown('see-through');
const timersWhenStanding = await page.evaluate(timersWhileStanding);
check('after Stop the picture stands still on a see-through frame', stood >= 0 && (await shown('see-through')) === stood);
check('and no timer runs while it stands', timersWhenStanding.pending === 0 && timersWhenStanding.newTimers === 0, JSON.stringify(timersWhenStanding));
[role, name] = await a11y();
check('the picture says that the prism stands, in the see-through view', name === 'Stehendes Prisma in Kantenansicht', name);
// Start and then Stop before the first tick: exactly one frame is drawn.
await page.evaluate(() => { const [b1] = document.querySelectorAll('.form button'); b1.click(); b1.click(); });
await sleep(300);
// (A see-through frame looks the same in every quarter turn: frames 20 apart are equal.)
const after = await shown('see-through');
check('Start and Stop within one period draw exactly one more frame', after >= 0 && after % 20 === (stood + 1) % 20, `${stood} -> ${after}`);
await page.close();

// --- The keyboard, on a fresh page.
page = await openPage();
await page.waitForFunction(() => document.querySelector('.form') && !document.querySelector('.form').hidden);
const focused = () => page.evaluate(() => document.activeElement?.textContent ?? '');
await page.keyboard.press('Tab');
check('Tab reaches Start first', (await focused()) === 'Start');
await page.keyboard.press(' ');
await page.waitForFunction(() => document.querySelector('.form button').textContent === 'Stop', { timeout: 2000 }).catch(() => {});
check('Space presses it: it reads Stop', (await focused()) === 'Stop');
await page.keyboard.press('Tab');
check('Tab reaches Ansicht while the prism turns', (await focused()) === 'Ansicht');
await page.keyboard.press('Enter');
await page.evaluate(pageHelpers, picture);
await page.evaluate(async (f) => { window.seeThrough = await loadFrames(f, 'see-through'); }, folder);
await page.waitForFunction((b) => shownFrame(seeThrough, b) >= 0, { timeout: 3000 }, background).catch(() => {});
check('Enter presses Ansicht: the see-through view', (await shown('see-through')) >= 0);
await page.keyboard.down('Shift');
await page.keyboard.press('Tab');
await page.keyboard.up('Shift');
await page.keyboard.press('Enter');
check('Shift+Tab goes back to Stop, and Enter presses it', (await focused()) === 'Start' && await page.evaluate(() => document.querySelectorAll('.form button')[1].disabled));
await page.keyboard.press('Tab');
check('Tab passes the greyed Ansicht by', (await focused()) !== 'Ansicht');
await page.close();

// --- Screens with 1, 1.5, 2 and 3 device pixels to the CSS pixel: whole pixels, unblended.
for (const scale of [1, 1.5, 2, 3]) {
  page = await openPage({ deviceScaleFactor: scale });
  await page.waitForSelector('canvas');
  await sleep(300);
  const box = await page.evaluate(() => { const r = document.querySelector('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; });
  const png = await page.screenshot({ clip: box, encoding: 'base64' });
  const verdict = await page.evaluate(wholePixels, png, folder, scale, picture, [0, 0]);
  const [shotWidth, shotHeight] = (verdict.match(/([0-9]+) x ([0-9]+)/) ?? []).slice(1).map(Number);
  const fits = (n, css) => n >= Math.floor(css * scale) && n <= Math.ceil(css * scale);
  check(`at ${scale} device pixels to the CSS pixel the picture is frame 0 in whole pixels, unblended`,
    verdict.startsWith('ok') && fits(shotWidth, picture.width) && fits(shotHeight, picture.height), verdict);
  await page.close();
}

// Every text that the page shows stands out from what is behind it: each is read from a
// screenshot of its own box, whose most common colour is taken as its background; its glyphs
// must have pixels with a contrast of at least 4.5:1 against it (WCAG's level for normal
// text), enough of them to draw the text. `expected` are texts that must be among them.
async function checkTexts(what, expected) {
  const texts = await page.evaluate(() => {
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      // A live region and the page's heading speak to screen readers and show nothing.
      if (!text || node.parentElement.closest('noscript, script, [aria-live], .visually-hidden')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const r = range.getBoundingClientRect();
      if (r.width < 1 || r.height < 1) continue;
      const x = Math.floor(r.left);
      const y = Math.floor(r.top);
      found.push({ text, x, y, width: Math.ceil(r.right) - x, height: Math.ceil(r.bottom) - y });
    }
    return found;
  });
  const unreadable = [];
  for (const { text, ...clip } of texts) {
    const png = await page.screenshot({ clip, encoding: 'base64' });
    const seen = await page.evaluate(async (data) => {
      const { pixels } = await decodePng(data);
      const linear = (v) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
      const luminance = (r, g, b) => 0.2126 * linear(r / 255) + 0.7152 * linear(g / 255) + 0.0722 * linear(b / 255);
      const counts = new Map();
      for (let i = 0; i < pixels.length; i += 4) {
        const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
      const [background] = [...counts].reduce((a, b) => (b[1] > a[1] ? b : a));
      const behind = luminance(background >> 16, (background >> 8) & 255, background & 255);
      let best = 1;
      let standing = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        const l = luminance(pixels[i], pixels[i + 1], pixels[i + 2]);
        const ratio = (Math.max(l, behind) + 0.05) / (Math.min(l, behind) + 0.05);
        best = Math.max(best, ratio);
        if (ratio >= 4.5) standing++;
      }
      return { background: background.toString(16).padStart(6, '0'), best: Math.round(best * 10) / 10, share: standing / (pixels.length / 4) };
    }, png);
    // A text whose pixels stand out in fewer than one in twenty places is not drawn, only
    // touched by an edge.
    if (seen.best < 4.5 || seen.share < 0.05) unreadable.push(`"${text}" on #${seen.background}: ${seen.best}:1 at most, ${Math.round(seen.share * 100)} % of its box`);
  }
  const shown = texts.map((t) => t.text);
  const missing = expected.filter((text) => !shown.includes(text));
  check(`${what}: every text stands out from what is behind it, 4.5:1 at least (${shown.join(', ')})`,
    unreadable.length === 0 && missing.length === 0, [...unreadable, ...missing.map((t) => `"${t}" not shown`)].join('; '));
}

// --- The scheme changing while the prism turns and while it stands: the picture's background
// follows the window's ButtonFace at once, as it does at start. (The page keeps the colour
// until the browser says that its colours may have changed; standing, nothing else would
// paint the picture again.) Forced colours turned on; and, with them on, the light scheme
// changed for the dark one, as a user switches from one high-contrast theme to another (the
// dark one's ButtonFace clashes, which only a start refuses). Only Chromium can be told to
// emulate forced colours, through the DevTools protocol; Firefox's WebDriver BiDi cannot.
const schemes = {
  light: [{ name: 'prefers-color-scheme', value: 'light' }],
  'forced colours, light': [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'light' }],
  'forced colours, dark': [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'dark' }],
};
const schemeChanges = [['light', 'forced colours, light'], ['forced colours, light', 'forced colours, dark']];
for (const [from, to, turning] of chromium ? schemeChanges.flatMap((c) => [[...c, true], [...c, false]]) : []) {
  page = await openPage({ features: schemes[from] });
  await page.waitForFunction(() => document.querySelector('.form') && !document.querySelector('.form').hidden);
  if (turning) await page.click('.form button');
  const corner = () => page.evaluate(() => ({
    picture: [...document.querySelector('canvas').getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)].join(','),
    window: getComputedStyle(document.querySelector('.form')).backgroundColor.match(/[0-9]+/g).slice(0, 3).join(','),
  }));
  const before = await corner();
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setEmulatedMedia', { features: schemes[to] });
  await page.waitForFunction(() => {
    const window = getComputedStyle(document.querySelector('.form')).backgroundColor.match(/[0-9]+/g).slice(0, 3).join(',');
    const picture = [...document.querySelector('canvas').getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)].join(',');
    return picture === window;
  }, { timeout: 3000 }).catch(() => {});
  const after = await corner();
  check(`${from} changed to ${to} while ${turning ? 'turning' : 'standing'}: the picture's background takes the new ButtonFace`,
    before.picture === before.window && after.window !== before.window && after.picture === after.window,
    JSON.stringify({ before, after }));
  await page.close();
}

// --- Forced colours (high contrast) on a light scheme: the window as usual.
if (chromium) {
  page = await openPage({ features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'light' }] });
  await page.waitForFunction(() => document.querySelector('.form') && !document.querySelector('.form').hidden, { timeout: 5000 }).catch(() => {});
  await checkTexts('in forced colours on a light scheme, the window', ['Start', 'Ansicht']);
  await page.close();
}

// --- A ButtonFace that clashes: forced colours (high contrast) on a dark scheme make it black.
// Only Chromium can be told to emulate them (through the DevTools protocol); Firefox's own
// forced colours keep ButtonFace clear of the drawing colours.
if (chromium) {
page = await openPage({ features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'dark' }] });
await page.waitForSelector('dialog[open]', { timeout: 5000 }).catch(() => {});
const box = await page.evaluate(() => {
  const d = document.querySelector('dialog[open]');
  const form = document.querySelector('.form');
  return d && {
    title: d.querySelector('h1').textContent, text: d.querySelector('p').textContent,
    stop: !!d.querySelector('svg.stop'), buttons: [...d.querySelectorAll('button')].map((b) => b.textContent),
    formHidden: !form || form.hidden,
  };
});
check('a clashing ButtonFace shows the error dialog, titled prism-demo', box?.title === 'prism-demo', JSON.stringify(box));
check('with the clash message unchanged', box?.text === 'Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!');
check('a stop sign and one OK button', box?.stop && String(box?.buttons) === 'OK');
check('and the window waits until it is closed', box?.formHidden === true);
await checkTexts('in forced colours on a dark scheme, the error box', ['prism-demo', 'Übereinstimmung von Farben mit dem Untergrund ist nicht erlaubt!', 'OK']);
if (box) await page.click('dialog[open] button');
await page.waitForFunction(() => !document.querySelector('.form').hidden, { timeout: 3000 }).catch(() => {});
const stored = await page.evaluate(() => {
  const form = document.querySelector('.form').getBoundingClientRect();
  const place = (e) => { const r = e.getBoundingClientRect(); return [r.left - form.left, r.top - form.top, r.width, r.height]; };
  const [b1, b2] = document.querySelectorAll('.form button');
  return { form: [form.width, form.height], b1: place(b1), b2: place(b2), canvas: place(document.querySelector('canvas')) };
});
check(`then the stored layout: ${storedClient.width} x ${storedClient.height}, the buttons at (${storedButton1.left}, ${storedButton1.top}) and (${storedButton2.left}, ${storedButton2.top})`, String(stored.form) === `${storedClient.width},${storedClient.height}` && String(stored.b1) === String(boxOf(storedButton1)) && String(stored.b2) === String(boxOf(storedButton2)), JSON.stringify(stored));
check('and no picture', stored.canvas[2] === 0 && stored.canvas[3] === 0);
await checkTexts('in forced colours on a dark scheme, the window after the box', ['Start', 'Ansicht']);
await page.close();
}

// --- The step message under a German browser language.
await browser.close();
browser = await launch('de-DE');
page = await openPage({ path: 'step-message.html' });
await page.waitForSelector('dialog[open]', { timeout: 5000 }).catch(() => {});
const step = await page.evaluate(() => document.querySelector('dialog[open] p')?.textContent);
check('a refused step of 3 reads 3,00 with the German decimal comma', step === '3,00 für "Step" ist nicht erlaubt!', step);
await page.close();

check('no load or run was refused by the Content Security Policy on any page', violations.length === 0, violations.join('; '));
await browser.close();
finish();
