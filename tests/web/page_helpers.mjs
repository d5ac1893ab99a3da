// What the end-to-end tests share, whichever browser and driver they use (web_e2e.mjs with
// puppeteer-core in Chromium and Firefox, web_e2e_webkit.mjs with WebDriver in WebKit): the
// served folder, the report of the checks, and the functions that they run in the page. The
// page's functions take only what can be sent to the page (numbers, strings, arrays) and
// return only that, or a promise of it, so that every driver can run them.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, symlinkSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));

// The window's layout (Unit1/Layout.h), as the build wrote it; each box as [left, top, width, height].
export const windowLayout = () => JSON.parse(readFileSync(process.env.PRISM_LAYOUT_JSON, 'utf8'));
export const boxOf = (b) => [b.left, b.top, b.width, b.height];

// The checks, one line each, and the count at the end.
export function checks() {
  let passes = 0;
  let failures = 0;
  return {
    check(what, ok, detail = '') {
      console.log(`${ok ? 'ok  ' : 'FAIL'} - ${what}${ok || !detail ? '' : ` (${detail})`}`);
      ok ? ++passes : ++failures;
    },
    // Prints the count and ends the test: failed if any check failed.
    finish() {
      console.log(`${passes} passed, ${failures} failed`);
      process.exit(failures === 0 ? 0 : 1);
    },
  };
}
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One folder served: the site, the test pages, and the frame tool's frames (framesFor writes
// those of one background into it). The server and the folder go with this process, however
// it ends.
export async function serveSite(site, testSite, framesTool) {
  const root = mkdtempSync(join(tmpdir(), 'prism-web-'));
  for (const folder of [site, testSite])
    for (const name of readdirSync(folder)) symlinkSync(resolve(folder, name), join(root, name));
  const framesFor = (background) => {
    const dir = join(root, `frames-${background}`);
    execFileSync(framesTool, ['--out', dir, '--background', background]);
    return `frames-${background}`;
  };
  const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'serve-web.mjs'), root]);
  process.on('exit', () => {
    server.kill();
    rmSync(root, { recursive: true, force: true });
  });
  const base = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));
  return { root, base, framesFor };
}

// Debian's headless Chromium through the DevTools protocol, or Firefox ESR through WebDriver
// BiDi, with puppeteer-core: `language` sets the browser's language, as a user's settings do,
// and `firefoxPrefs` more of Firefox's settings, which its automation cannot change once it runs.
// Chromium asks no service of Google's (the machine's network is closed), and runs without
// its sandbox only where it must, as root, which it refuses otherwise.
export function launchBrowser(puppeteer, browserName, language, firefoxPrefs = {}) {
  if (browserName === 'firefox')
    return puppeteer.launch({
      browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
      extraPrefsFirefox: { ...(language ? { 'intl.accept_languages': language } : {}), ...firefoxPrefs },
    });
  return puppeteer.launch({
    browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true,
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-renderer-backgrounding',
      ...(language ? [`--lang=${language}`, `--accept-lang=${language}`] : [])],
  });
}

export const contentSecurityPolicy = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
  + "connect-src 'self'; manifest-src 'self'; worker-src 'self'; frame-ancestors 'none'";
export const colourOf = (css) => css.match(/[0-9]+/g).slice(0, 3).map(Number);
export const hex = (rgb) => rgb.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();

// Runs in the page before the program: notes each tick of the program's timer (when it came,
// and when the browser was asked to run it: a timeout's moment, or an interval's start plus
// whole periods), and which timeouts and intervals are pending.
export function instrument() {
  const original = { setTimeout: window.setTimeout, clearTimeout: window.clearTimeout,
    setInterval: window.setInterval, clearInterval: window.clearInterval };
  // The test's own waits use the browser's timeout as it was, and are not counted.
  window.prismTest = { ticks: [], pending: new Set(), set: 0, lastAim: null, wait: (ms) => new Promise((r) => original.setTimeout.call(window, r, ms)) };
  const t = prismTest;
  // A run that only sets a timeout for the moment it was itself aimed at (a browser ran it
  // early) is no tick. Any other run of the program's timer is one.
  const run = (callback, args, aim) => {
    const at = performance.now();
    t.lastAim = null;
    callback(...args);
    if (t.lastAim === null || Math.abs(t.lastAim - aim) >= 1.5) t.ticks.push([at, aim]);
  };
  window.setTimeout = function (callback, delay, ...rest) {
    t.set++;
    const aim = performance.now() + (delay ?? 0);
    t.lastAim = aim;
    const id = original.setTimeout.call(window, () => {
      t.pending.delete(id);
      run(callback, rest, aim);
    }, delay);
    t.pending.add(id);
    return id;
  };
  window.setInterval = function (callback, delay, ...rest) {
    t.set++;
    const from = performance.now();
    let runs = 0;
    const id = original.setInterval.call(window, () => run(callback, rest, from + ++runs * delay), delay);
    t.pending.add(id);
    return id;
  };
  for (const name of ['clearTimeout', 'clearInterval'])
    window[name] = function (id) {
      prismTest.pending.delete(id);
      return original[name].call(window, id);
    };
}

// Runs in the page before the program: reports every load or run that the page's Content
// Security Policy refuses, through the console, where the test collects them.
export function watchPolicy() {
  document.addEventListener('securitypolicyviolation', (event) => {
    console.error(`prism-csp-violation ${event.violatedDirective} ${event.blockedURI || '(inline)'} at ${event.sourceFile}:${event.lineNumber}`);
  });
}

// In the page: decodes a PNG given as base64 into RGBA pixels, without fetching a data: URL
// (which the policy's connect-src refuses).
export async function pngHelpers() {
  window.decodePng = async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, pixels: context.getImageData(0, 0, image.width, image.height).data };
  };
}

// In the page: the canvas as RGBA, and the frames of one view, decoded by the browser.
export async function pageHelpers(picture) {
  window.loadFrames = async (folder, view) => {
    const frames = [];
    for (let n = 0; n < 80; n++) {
      const image = await createImageBitmap(await (await fetch(`${folder}/${view}-${String(n).padStart(2, '0')}.png`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      frames.push(context.getImageData(0, 0, image.width, image.height).data);
    }
    return frames;
  };
  // The index of the frame the canvas shows: its transparent pixels are the background's,
  // every other pixel the frame's, opaque. -1 if none.
  window.shownFrame = (frames, background) => {
    const canvas = document.querySelector('canvas');
    if (!canvas || canvas.width !== picture.width || canvas.height !== picture.height) return -1;
    const shown = canvas.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
    outer: for (let n = 0; n < frames.length; n++) {
      const f = frames[n];
      for (let i = 0; i < shown.length; i += 4) {
        const a = shown[i + 3];
        if (a === 0) {
          if (f[i] !== background[0] || f[i + 1] !== background[1] || f[i + 2] !== background[2]) continue outer;
        } else if (a !== 255 || shown[i] !== f[i] || shown[i + 1] !== f[i + 1] || shown[i + 2] !== f[i + 2]) {
          continue outer;
        }
      }
      return n;
    }
    return -1;
  };
}

// In the page: where the form, the picture and the buttons are, what the buttons say and
// whether they are greyed, their font, and the window's colour against ButtonFace.
export function readLayout() {
  const form = document.querySelector('.form').getBoundingClientRect();
  const place = (e) => { const r = e.getBoundingClientRect(); return [r.left - form.left, r.top - form.top, r.width, r.height]; };
  const [b1, b2] = document.querySelectorAll('.form button');
  return {
    form: [form.width, form.height], centre: [form.left + form.width / 2 - innerWidth / 2, form.top + form.height / 2 - innerHeight / 2],
    canvas: place(document.querySelector('canvas')), b1: place(b1), b2: place(b2),
    captions: [b1.textContent, b2.textContent], disabled: [b1.disabled, b2.disabled],
    fonts: [b1, b2].map((b) => getComputedStyle(b).fontSize),
    colour: getComputedStyle(document.querySelector('.form')).backgroundColor,
    buttonFace: (() => { const d = document.createElement('div'); d.style.color = 'ButtonFace'; document.body.append(d); const c = getComputedStyle(d).color; d.remove(); return c; })(),
  };
}

// In the page: the picture's role, name and description, as assistive technology reads them.
export function readPictureName() {
  const c = document.querySelector('canvas');
  return [c.getAttribute('role'), c.getAttribute('aria-label'), document.getElementById(c.getAttribute('aria-describedby')).textContent];
}

// In the page, after the prism has turned for a while: the period of the ticks so far.
export function tickTiming() {
  const ticks = prismTest.ticks.slice(5); // the first, while the page settles, are left out
  // The period is read off the moments the ticks came at, which a timer that drifts moves
  // on and on, whatever it was asked for (an interval that runs each time a period after
  // the run before). Each is some whole number of periods after the one before: on a busy
  // machine a tick may come late, and one that comes more than a period late stands for the
  // ones missed. The period is the slope of a straight line through them over those
  // numbers, which a late tick here and there hardly tilts.
  const at = ticks.map((tick) => tick[0]);
  const steps = [];
  for (let i = 1; i < at.length; i++) steps.push(Math.round((at[i] - at[i - 1]) / 20));
  const index = [0];
  for (const k of steps) index.push(index[index.length - 1] + k);
  const n = at.length;
  const meanIndex = index.reduce((a, b) => a + b, 0) / n;
  const meanAt = at.reduce((a, b) => a + b, 0) / n;
  let sxy = 0;
  let sxx = 0;
  for (let i = 0; i < n; i++) {
    sxy += (index[i] - meanIndex) * (at[i] - meanAt);
    sxx += (index[i] - meanIndex) ** 2;
  }
  // A late tick may be followed by one on time, closer than a period; ticks stored up would
  // come in a burst, several close together.
  let burst = 0;
  let longestBurst = 0;
  for (let i = 1; i < at.length; i++) {
    burst = at[i] - at[i - 1] < 10 ? burst + 1 : 0;
    longestBurst = Math.max(longestBurst, burst);
  }
  return {
    count: n,
    period: sxy / sxx,
    single: steps.filter((k) => k === 1).length / steps.length,
    delivered: (at[n - 1] - at[0]) / (n - 1),
    longestBurst,
  };
}
// Within 0.1 ms: an interval that drifts and is put back on its phase late, or never,
// measures 20.14 ms and more; here it measures 19.99 to 20.01, idle or busy.
export const tickTimingHolds = (timing) => timing.count >= 70 && Math.abs(timing.period - 20) <= 0.1 && timing.single >= 0.75;
export const tickTimingSays = (timing) => timing.count < 2 ? `only ${timing.count} ticks` :
  `${timing.period.toFixed(3)} ms over ${timing.count}; ${(timing.single * 100).toFixed(0)} % of them one period apart, ${timing.delivered.toFixed(3)} ms apart on average`;

// In the page: keeps it busy for five periods, then counts the ticks within 30 ms after.
export async function ticksAfterBusy() {
  const busyFrom = performance.now();
  while (performance.now() < busyFrom + 100) { }
  const busyUntil = performance.now();
  await prismTest.wait(30);
  return prismTest.ticks.filter(([at]) => at >= busyUntil && at < busyUntil + 30).length;
}

// In the page: whether a timer is pending, or one was set within half a second.
export async function timersWhileStanding() {
  const set = prismTest.set;
  await prismTest.wait(500);
  return { pending: prismTest.pending.size, newTimers: prismTest.set - set };
}

// In the page: whether the picture in a screenshot (a PNG as base64) at `scale` device pixels
// to the CSS pixel, its top left corner at device pixel `at`, is the frame tool's frame 0
// in whole pixels: "ok WIDTH x HEIGHT" (the shot's), or where it is not.
export async function wholePixels(data, folder, scale, picture, at) {
  const { pixels: shot, ...image } = await decodePng(data);
  const frame = (await loadFrames(folder, 'solid'))[0];
  // Every device pixel is a pixel of the frame at, or next to, its place. At a scale
  // like 1.5 the last column and row of the shot are only partly the picture's.
  const width = Math.floor(picture.width * scale);
  const height = Math.floor(picture.height * scale);
  for (let y = 0; y < height; y++) {
    const sy = Math.floor(y / scale);
    for (let x = 0; x < width; x++) {
      const sx = Math.floor(x / scale);
      const i = ((y + at[1]) * image.width + x + at[0]) * 4;
      let found = false;
      for (let dy = -1; dy <= 1 && !found; dy++) for (let dx = -1; dx <= 1 && !found; dx++) {
        const fx = sx + dx, fy = sy + dy;
        if (fx < 0 || fy < 0 || fx >= picture.width || fy >= picture.height) continue;
        const j = (fy * picture.width + fx) * 4;
        found = shot[i] === frame[j] && shot[i + 1] === frame[j + 1] && shot[i + 2] === frame[j + 2];
      }
      if (!found) return `device pixel ${x},${y} is blended or misplaced (${image.width} x ${image.height})`;
    }
  }
  return `ok ${image.width} x ${image.height}`;
}
