// The web page in WebKit, the engine of Safari and of every browser on iOS and iPadOS: Debian's
// WebKitGTK MiniBrowser in a virtual X server, driven through WebKitWebDriver (W3C WebDriver,
// with selenium-webdriver) as a user would drive it, with the checks of web_e2e.mjs that
// WebDriver can make: the frames read from the canvas and compared pixel for pixel with the
// frame tool's, the tick period, Start, Stop with its one more frame, Ansicht, the keyboard,
// a tap on each button, the picture's name, and the decimal separator of the browser's
// language. WebKitGTK takes its language from the system's locale, so the page is opened
// under each locale that a desktop, a minimal system and a container may have.
// Usage: node web_e2e_webkit.mjs SITE TEST_SITE PRISM_FRAMES MODULES
//   SITE: the built site; TEST_SITE: the test pages; MODULES: where npm ci installed
//   selenium-webdriver. PRISM_WEBKIT_SCREENSHOT=FILE saves the window as it first shows.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  windowLayout, boxOf, checks, sleep, serveSite, contentSecurityPolicy, colourOf, hex, instrument, pageHelpers,
  pngHelpers, readLayout, readPictureName, tickTiming, tickTimingHolds, tickTimingSays, ticksAfterBusy,
  timersWhileStanding, wholePixels,
} from './page_helpers.mjs';
import { webKit, watchedPage, watchTrouble } from './webkit.mjs';

const [site, testSite, framesTool, modules] = process.argv.slice(2);
const { By, Key, Pointer, openBrowser } = await webKit(modules, [site, join(testSite, 'step-message.html')]);
const { client, picture, button1, button2 } = windowLayout();
const { check, finish } = checks();
const { root, base, framesFor } = await serveSite(site, testSite, framesTool);

// The pages, with a script before the program's that notes its ticks, and every error,
// unhandled rejection and refused load.
const watch = `(${watchTrouble})();\n(${instrument})();\n`;
const indexPage = watchedPage(root, 'index.html', watch);
const stepPage = watchedPage(root, 'step-message.html', watch);

// Waits up to ten seconds for `condition`, run in the page, to hold, but only half a second
// more once the page has failed (an error or an unhandled rejection). Whether it held.
async function waitInPage(driver, condition) {
  let failedAt = null;
  return driver.wait(async () => {
    const [held, failed] = await driver.executeScript(`return [(${condition})(), (window.prismTrouble ?? []).some((t) => !t.startsWith('refused'))];`);
    if (held) return true;
    if (failed) failedAt ??= Date.now();
    if (failedAt !== null && Date.now() - failedAt > 500) throw new Error('the page failed');
    return false;
  }, 10_000).then(() => true, () => false);
}

// Whether the page's window has come up; what the page says otherwise.
async function windowShown(driver) {
  const up = await waitInPage(driver, () => !!document.querySelector('.form canvas') && !document.querySelector('.form').hidden);
  const seen = await driver.executeScript(() => ({
    language: navigator.language, trouble: window.prismTrouble ?? ['the watching script did not run'], text: document.body.innerText.trim(),
  }));
  return { up, ...seen };
}

// The step message: a refused step of 3 in the browser's language.
const stepMessage = async (driver) => {
  await driver.get(base + stepPage);
  await waitInPage(driver, () => !!document.querySelector('dialog[open] p'));
  return driver.executeScript(() => document.querySelector('dialog[open] p')?.textContent ?? `no message; ${JSON.stringify(window.prismTrouble)}`);
};
const trouble = [];

// --- The whole scenario, under a German desktop's locale.
let driver = await openBrowser('de_DE.UTF-8');
const run = (fn, ...args) => driver.executeScript(fn, ...args);
await driver.get(base + indexPage);
const first = await windowShown(driver);
check('under LANG=de_DE.UTF-8 the page starts', first.up, JSON.stringify(first));
check('the page is titled DEMO', (await driver.getTitle()) === 'DEMO');
const policy = await run(async () => (await fetch(location.href)).headers.get('content-security-policy'));
check('the page is served under the strict Content Security Policy', policy === contentSecurityPolicy, policy);
if (process.env.PRISM_WEBKIT_SCREENSHOT) writeFileSync(process.env.PRISM_WEBKIT_SCREENSHOT, await driver.takeScreenshot(), 'base64');
const layout = await run(readLayout);
check(`the client area is ${client.width} x ${client.height}, centred in the viewport`, String(layout.form) === `${client.width},${client.height}` && layout.centre.every((d) => Math.abs(d) <= 0.5), JSON.stringify(layout));
check(`the picture is a ${picture.width} x ${picture.height} canvas at (${picture.left}, ${picture.top})`, String(layout.canvas) === String(boxOf(picture)), String(layout.canvas));
check(`Start and Ansicht are buttons at (${button1.left}, ${button1.top}) and (${button2.left}, ${button2.top}), ${button1.width} x ${button1.height}`, String(layout.b1) === String(boxOf(button1)) && String(layout.b2) === String(boxOf(button2)), JSON.stringify([layout.b1, layout.b2]));
check('reading "Start" and a greyed "Ansicht"', String(layout.captions) === 'Start,Ansicht' && String(layout.disabled) === 'false,true');
check('the captions are 11 CSS pixels high, the form\'s font', String(layout.fonts) === '11px,11px', String(layout.fonts));
check('the window colour is the browser\'s ButtonFace', layout.colour === layout.buttonFace, `${layout.colour} vs ${layout.buttonFace}`);
const background = colourOf(layout.colour);
const folder = framesFor(hex(background));
const loadViews = async () => {
  await run(pageHelpers, picture);
  await run(async (f) => { window.solid = await loadFrames(f, 'solid'); window.seeThrough = await loadFrames(f, 'see-through'); }, folder);
};
await loadViews();
const shown = (view = 'solid') => run((v, b) => shownFrame(v === 'solid' ? solid : seeThrough, b), view, background);
const waitShown = (view) => driver.wait(async () => (await shown(view)) >= 0, 3000).catch(() => {});
await waitShown('solid');
check('the first frame equals the frame tool\'s frame 0, read from the canvas', (await shown()) === 0);
let [role, name, description] = await run(readPictureName);
check('the canvas is an image to screen readers, named in German', role === 'img' && name === 'Stehendes Prisma in Flächenansicht' && description.startsWith('Ein quadratisches Prisma steht still.'), `${role} ${name}`);

// Start, the turning, the tick period.
const buttons = () => driver.findElements(By.css('.form button'));
await (await buttons())[0].click();
const seen = [];
for (let i = 0; i < 60; i++) { seen.push(await shown()); await sleep(10); }
check('Start turns the prism, and every frame seen is one of the frame tool\'s solid frames', seen.every((n) => n >= 0) && new Set(seen).size > 5, seen.join(' '));
[role, name] = await run(readPictureName);
check('the picture now says that the prism turns', name === 'Drehendes Prisma in Flächenansicht', name);
const news = await run(() => document.querySelector('[aria-live="polite"]')?.textContent);
check('and a polite live region has a screen reader say so', news === 'Drehendes Prisma in Flächenansicht', news);
await sleep(2000);
const timing = await run(tickTiming);
check(`the ticks come every 20.0 ms (${tickTimingSays(timing)})`, tickTimingHolds(timing));
const afterBusy = await run(ticksAfterBusy);
check('and are never stored up: after the page was busy for five periods, the ticks go on as before',
  timing.longestBurst <= 1 && afterBusy <= 3, `${afterBusy} ticks within 30 ms, ${timing.longestBurst} close together`);

// Ansicht, Stop.
await (await buttons())[1].click();
await waitShown('see-through');
check('Ansicht switches to the see-through view', (await shown('see-through')) >= 0);
await (await buttons())[0].click();
await sleep(200);
const stood = await shown('see-through');
const timersWhenStanding = await run(timersWhileStanding);
check('after Stop the picture stands still on a see-through frame', stood >= 0 && (await shown('see-through')) === stood);
check('and no timer runs while it stands', timersWhenStanding.pending === 0 && timersWhenStanding.newTimers === 0, JSON.stringify(timersWhenStanding));
[role, name] = await run(readPictureName);
check('the picture says that the prism stands, in the see-through view', name === 'Stehendes Prisma in Kantenansicht', name);
// Start and then Stop before the first tick: exactly one frame is drawn.
await run(() => { const [b1] = document.querySelectorAll('.form button'); b1.click(); b1.click(); });
await sleep(300);
// (A see-through frame looks the same in every quarter turn: frames 20 apart are equal.)
const after = await shown('see-through');
check('Start and Stop within one period draw exactly one more frame', after >= 0 && after % 20 === (stood + 1) % 20, `${stood} -> ${after}`);
trouble.push(...(await run(() => prismTrouble)).map((t) => `index.html: ${t}`));

// The keyboard, on a fresh page.
await driver.get(base + indexPage);
await windowShown(driver);
await loadViews();
const focused = () => run(() => document.activeElement?.textContent ?? '');
const press = (...keys) => driver.actions().sendKeys(...keys).perform();
await press(Key.TAB);
check('Tab reaches Start first', (await focused()) === 'Start');
await press(' ');
await driver.wait(async () => (await run(() => document.querySelector('.form button').textContent)) === 'Stop', 2000).catch(() => {});
check('Space presses it: it reads Stop', (await focused()) === 'Stop');
await press(Key.TAB);
check('Tab reaches Ansicht while the prism turns', (await focused()) === 'Ansicht');
await press(Key.ENTER);
await waitShown('see-through');
check('Enter presses Ansicht: the see-through view', (await shown('see-through')) >= 0);
await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
await press(Key.ENTER);
check('Shift+Tab goes back to Stop, and Enter presses it', (await focused()) === 'Start' && await run(() => document.querySelectorAll('.form button')[1].disabled));
await press(Key.TAB);
check('Tab passes the greyed Ansicht by', (await focused()) !== 'Ansicht');
trouble.push(...(await run(() => prismTrouble)).map((t) => `index.html: ${t}`));

// A tap on each button, with WebDriver's touch pointer, on a fresh page. (WebKitGTK hands a
// touch pointer's actions to the page as the mouse's, pointerType "mouse": its builds for
// Linux have no touch events. What the page is given is noted.)
await driver.get(base + indexPage);
await windowShown(driver);
await loadViews();
await run(() => {
  window.prismPointers = new Set();
  document.addEventListener('pointerdown', (e) => prismPointers.add(e.pointerType), true);
});
const tap = async (n) => {
  const finger = new Pointer('finger', Pointer.Type.TOUCH);
  await driver.actions().insert(finger, finger.move({ origin: (await buttons())[n] }), finger.press(), finger.release()).perform();
};
await tap(0);
await driver.wait(async () => new Set(await Promise.all([0, 1, 2, 3, 4].map(async () => { await sleep(30); return shown(); }))).size > 2, 3000).catch(() => {});
const tapped = [];
for (let i = 0; i < 20; i++) { tapped.push(await shown()); await sleep(20); }
check('a tap on Start turns the prism', tapped.every((n) => n >= 0) && new Set(tapped).size > 3, tapped.join(' '));
await tap(1);
await waitShown('see-through');
check('a tap on Ansicht switches to the see-through view', (await shown('see-through')) >= 0);
await tap(0);
await sleep(200);
const tapStood = await shown('see-through');
await sleep(200);
check('a tap on Stop stands it', tapStood >= 0 && (await shown('see-through')) === tapStood && (await run(() => document.querySelector('.form button').textContent)) === 'Start');
console.log(`(the page was given the taps as pointerType ${[...await run(() => [...prismPointers])].join(', ')})`);
trouble.push(...(await run(() => prismTrouble)).map((t) => `index.html: ${t}`));

const germanStep = await stepMessage(driver);
check('a refused step of 3 reads 3,00 with the German decimal comma', germanStep === '3,00 für "Step" ist nicht erlaubt!', germanStep);
trouble.push(...(await run(() => prismTrouble)).map((t) => `step-message.html: ${t}`));
await driver.close();

// --- Screens with 2 and 3 device pixels to the CSS pixel, as GDK's scale makes them (whole
// numbers only, on X11): the picture in whole pixels, unblended.
for (const scale of [2, 3]) {
  driver = await openBrowser('de_DE.UTF-8', { GDK_SCALE: String(scale) });
  await driver.manage().window().setRect({ width: 480, height: 480 });
  await driver.get(base + indexPage);
  await windowShown(driver);
  await run(pageHelpers, picture);
  await run(pngHelpers);
  await sleep(300);
  const [left, top, ratio] = await run(() => { const r = document.querySelector('canvas').getBoundingClientRect(); return [r.left, r.top, devicePixelRatio]; });
  // WebKitGTK misplaces the box of an element's screenshot at a scale above 1: the picture is
  // cut from the viewport's.
  const verdict = await run(wholePixels, await driver.takeScreenshot(), folder, scale, picture, [Math.round(left * scale), Math.round(top * scale)]);
  check(`at ${scale} device pixels to the CSS pixel the picture is frame 0 in whole pixels, unblended`,
    ratio === scale && verdict.startsWith('ok'), `devicePixelRatio ${ratio}: ${verdict}`);
  await driver.close();
}

// --- The system settings that a desktop, a minimal system and a container may have, each
// with the language WebKit makes of it: the page starts under every one, and the decimal
// separator is the language's. (en_US.UTF-8 is not generated on every system; WebKit then
// takes the C locale's.)
const locales = [
  ['C', '.'],
  ['C.UTF-8', '.'],
  ['POSIX', '.'],
  ['en_US.UTF-8', '.'],
  [null, '.'],
];
for (const [locale, separator] of locales) {
  const setting = locale ? `LANG=${locale}` : 'no locale set at all';
  driver = await openBrowser(locale);
  await driver.get(base + indexPage);
  const state = await windowShown(driver);
  check(`under ${setting} (navigator.language "${state.language}") the page starts: its window with the picture and the buttons`,
    state.up, `the page shows "${state.text}"; ${state.trouble.join('; ') || 'no error'}`);
  const step = await stepMessage(driver);
  const expected = `3${separator}00 für "Step" ist nicht erlaubt!`;
  check(`under ${setting}, a refused step of 3 reads 3${separator}00`, step === expected, step);
  await driver.close();
}

check('no load or run was refused, no error and no unhandled rejection on any page of the German scenario',
  trouble.length === 0, trouble.join('; '));
finish();
