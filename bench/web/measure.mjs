// The page in headless Chromium: the time from navigation to the first frame on the
// canvas; the renderer's main-thread time per frame while the prism turns, against the
// floors, in alternating runs; where a frame's main-thread time goes, from a trace; and what
// wakes the page while the prism stands still, from a trace.
// The floors: floor-picture.html, the least a page needs to show a fixed picture every
// 20 ms beside the program's two buttons, and floor-canvas.html, a bare canvas repainted.
// Usage: node measure.mjs SITE FLOOR_DIR DRIVER RUNS [PAIRS] [SECONDS]
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, symlinkSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [site, floorDir, driver, runs, pairs = '20', seconds = '3'] = process.argv.slice(2);
const puppeteer = createRequire(join(resolve(driver), 'node_modules', 'noop.js'))('puppeteer-core');
const here = fileURLToPath(new URL('.', import.meta.url));
const root = mkdtempSync(join(tmpdir(), 'prism-bench-'));
for (const folder of [site, floorDir])
  for (const name of readdirSync(folder)) symlinkSync(resolve(folder, name), join(root, name));
const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'serve-web.mjs'), root]);
// The server and the served folder go with this process, however it ends.
process.on('exit', () => {
  server.kill();
  rmSync(root, { recursive: true, force: true });
});
const base = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'],
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quartiles = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.max(0, Math.round(q * (s.length - 1))))];
  return [at(0.25), at(0.75)];
};

// Every page counts the frames it puts on its canvas, from its first script on.
const countFrames = () => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.frames_ = 0;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    window.firstFrame ??= performance.now();
    window.frames_++;
    return put.apply(this, a);
  };
};

// Navigation to first frame: the first putImageData, on the page's own clock, which starts
// at navigation.
const firsts = [];
for (let i = 0; i < Number(runs); i++) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countFrames);
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => window.firstFrame !== undefined);
  firsts.push(await page.evaluate(() => window.firstFrame));
  await page.close();
}
if (firsts.length) {
  firsts.sort((a, b) => a - b);
  console.log(`navigation to first frame: median ${median(firsts).toFixed(1)} ms, largest ${firsts[firsts.length - 1].toFixed(1)} ms (${firsts.length} runs)`);
}

// A page turning: loaded, "Start" pressed (the first button of the form; the bare canvas
// has none and turns from the start), settled.
async function turning(path) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countFrames);
  await page.goto(base + path);
  if (path !== 'floor-canvas.html') {
    await page.waitForSelector('.form button');
    await sleep(1000);
    await page.click('.form button');
  }
  await sleep(500);
  return page;
}

// The renderer's main-thread time (Chromium's TaskDuration) per frame painted, over SECONDS.
async function taskTimePerFrame(path) {
  const page = await turning(path);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const frames = () => page.evaluate(() => window.frames_);
  const [t0, f0] = [await task(), await frames()];
  await sleep(Number(seconds) * 1000);
  const [t1, f1] = [await task(), await frames()];
  await page.close();
  // A page that put nothing (its script not run, a button not found) has no figure to give.
  if (f1 === f0) throw new Error(`${path} put no frame on its canvas in ${seconds} s`);
  return { us: ((t1 - t0) / (f1 - f0)) * 1e6, frames: f1 - f0 };
}

// Alternating runs: the program and each floor in turn, the order swapped every pair, so
// that a change of the machine's load falls on all of them alike.
const pages = { program: 'index.html', 'floor-picture': 'floor-picture.html', 'floor-canvas': 'floor-canvas.html' };
const times = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
const ratios = { 'floor-picture': [], 'floor-canvas': [] };
let framesSeen = Infinity;
for (let i = 0; i < Number(pairs); i++) {
  const order = i % 2 ? Object.keys(pages).reverse() : Object.keys(pages);
  const run = {};
  for (const name of order) {
    const { us, frames } = await taskTimePerFrame(pages[name]);
    run[name] = us;
    times[name].push(us);
    framesSeen = Math.min(framesSeen, frames);
  }
  for (const floor of Object.keys(ratios)) ratios[floor].push(run.program / run[floor]);
}
if (Number(pairs) > 0) {
  for (const [name, v] of Object.entries(times))
    console.log(`main-thread time per frame, ${name}: median ${median(v).toFixed(0)} us, quartiles ${quartiles(v).map((x) => x.toFixed(0)).join(' - ')} us`);
  for (const [floor, v] of Object.entries(ratios))
    console.log(`program / ${floor}: median ${median(v).toFixed(3)}, quartiles ${quartiles(v).map((x) => x.toFixed(3)).join(' - ')} (${v.length} alternating runs of ${seconds} s, at least ${framesSeen} frames each)`);
}

// Where a frame's main-thread time goes: a trace of the renderer's main thread, its events
// summed by name, per frame painted.
async function breakdown(path) {
  const page = await turning(path);
  const framesBefore = await page.evaluate(() => window.frames_);
  await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await sleep(Number(seconds) * 1000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  // The frames the page put on its canvas, counted in the page: in an animation frame or,
  // as the program does, at the end of its tick.
  const frames = (await page.evaluate(() => window.frames_)) - framesBefore;
  await page.close();
  const events = trace.traceEvents;
  // The page's renderer is the one whose main thread was busiest: the browser has others.
  const busy = new Map();
  for (const e of events) if (e.ph === 'X' && e.dur) busy.set(`${e.pid}:${e.tid}`, (busy.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  const mains = events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
  const main = mains.reduce((a, b) => ((busy.get(`${b.pid}:${b.tid}`) ?? 0) > (busy.get(`${a.pid}:${a.tid}`) ?? 0) ? b : a));
  if (!frames) throw new Error(`${path} painted no frame in the trace`);
  const sums = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.pid !== main.pid || e.tid !== main.tid || !e.dur) continue;
    const key = e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask' ? 'task (whole)' : e.name;
    sums.set(key, (sums.get(key) ?? 0) + e.dur);
  }
  const top = [...sums.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12);
  console.log(`where a frame's main-thread time goes, ${path} (${frames} frames traced; events nest, so the lines overlap):`);
  for (const [name, us] of top) console.log(`  ${(us / frames).toFixed(0).padStart(6)} us  ${name}`);
}
await breakdown('index.html');
await breakdown('floor-picture.html');

// What wakes the page's main thread of its own accord: the timers and animation frames that
// it asked for (Chromium's own housekeeping is not the page's), from a trace of SECONDS,
// while the prism turns and after "Stop" (the same button) and a second to settle.
async function wakeups(path, stopped) {
  const page = await turning(path);
  if (stopped) {
    await page.click('.form button');
    await sleep(1000);
  }
  const framesBefore = await page.evaluate(() => window.frames_);
  await page.tracing.start({ categories: ['devtools.timeline'] });
  await sleep(Number(seconds) * 1000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  const framesPut = (await page.evaluate(() => window.frames_)) - framesBefore;
  await page.close();
  const renderers = new Set(trace.traceEvents.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const count = (name) => trace.traceEvents.filter((e) => e.name === name && renderers.has(`${e.pid}:${e.tid}`)).length;
  const perSecond = (n) => (n / Number(seconds)).toFixed(1);
  console.log(`wakeups ${stopped ? 'standing still' : 'turning'}, ${path}: ${perSecond(count('TimerFire'))} timers and ${perSecond(count('FireAnimationFrame'))} animation frames a second on the page's main thread, ${framesPut} frames put in ${seconds} s`);
}
await wakeups('index.html', false);
await wakeups('index.html', true);
await browser.close();
// The server, a child process, would keep Node.js running: ending the process ends it too.
process.exit(0);
