// The page in headless Chromium: the time from navigation to the first frame on the
// canvas, and the renderer's main-thread time per tick while the prism turns, against a
// page that only repaints the same canvas every 20 ms.
// Usage: node measure.mjs SITE FLOOR_DIR DRIVER RUNS
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, symlinkSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [site, floorDir, driver, runs] = process.argv.slice(2);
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

// Navigation to first frame: the first putImageData, on the page's own clock, which starts
// at navigation.
const firsts = [];
for (let i = 0; i < Number(runs); i++) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
      window.firstFrame ??= performance.now();
      return put.apply(this, a);
    };
  });
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => window.firstFrame !== undefined);
  firsts.push(await page.evaluate(() => window.firstFrame));
  await page.close();
}
firsts.sort((a, b) => a - b);
console.log(`navigation to first frame: median ${firsts[Math.floor((firsts.length - 1) / 2)].toFixed(1)} ms, largest ${firsts[firsts.length - 1].toFixed(1)} ms (${firsts.length} runs)`);

// The renderer's main-thread time (Chromium's TaskDuration) over 5 s of ticking.
async function taskTimePerTick(path, start) {
  const page = await browser.newPage();
  await page.goto(base + path);
  await sleep(1000);
  if (start) await page.click('.form button');
  await sleep(500);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await task();
  await sleep(5000);
  const after = await task();
  await page.close();
  return ((after - before) / 250) * 1e6;
}
const program = await taskTimePerTick('index.html', true);
const floor = await taskTimePerTick('floor.html', false);
console.log(`main-thread time per tick: ${program.toFixed(0)} us (the floor, a page that only repaints the canvas: ${floor.toFixed(0)} us), 250 ticks in 5 s`);
await browser.close();
// The server, a child process, would keep Node.js running: ending the process ends it too.
process.exit(0);
