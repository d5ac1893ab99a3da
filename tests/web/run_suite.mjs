// Runs the web side's test programs, each a page of the test site, in headless Chromium
// through puppeteer-core (or with --webkit in WebKitGTK's MiniBrowser through WebKitWebDriver),
// and hands each case's result to ctest: a file per case in RESULTS,
// "passed", "failed" or "skipped" on its first line and GoogleTest's message after it. The
// programs report on the page's console, one line a case (tests/side/web.cpp). A case that a
// program never finished (it hung or crashed) fails with what was last seen.
// Usage: node run_suite.mjs [--webkit] SITE TEST_SITE MODULES RESULTS SUITE...
//   SITE: the built site (its style and icons); TEST_SITE: the test pages, with each
//   program's list of cases (SUITE_web.cases); MODULES: where npm ci installed
//   puppeteer-core and selenium-webdriver; SUITE: contract, unit1, model.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './page_helpers.mjs';
import { webDriver } from './ready.mjs';
import { webKit, watchedPage, watchTrouble } from './webkit.mjs';

const arguments_ = process.argv.slice(2);
const webkit = arguments_[0] === '--webkit';
const [site, testSite, modules, results, ...suites] = webkit ? arguments_.slice(1) : arguments_;
const here = fileURLToPath(new URL('.', import.meta.url));
const built = [site, ...suites.map((suite) => join(testSite, `${suite}_web.cases`))];
const engine = webkit ? await webKit(modules, built) : webDriver(modules, built);
const browserName = webkit ? 'WebKit' : 'Chromium';

// The model's random sequences, fewer than elsewhere: each repaint waits for the browser's
// next animation frame, sixty a second, and 60 sequences take about 100 s.
const query = { model: '?env=PRISM_MODEL_SEQUENCES=60' };
// A program that has not finished in this time is taken to hang: the model's, the slowest,
// takes about 100 s on a quiet machine, and half as long again with both cores busy.
const SuiteTimeout = 300_000;

const fileOf = (name) => join(results, name.replaceAll('/', '~'));
rmSync(results, { recursive: true, force: true });
mkdirSync(results, { recursive: true });

// One folder served: the site and the test pages, as the site would hold them.
const root = mkdtempSync(join(tmpdir(), 'prism-web-suite-'));
for (const folder of [site, testSite])
  for (const name of readdirSync(folder)) symlinkSync(resolve(folder, name), join(root, name));
const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'serve-web.mjs'), root]);
process.on('exit', () => {
  server.kill();
  rmSync(root, { recursive: true, force: true });
});
const base = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));

const browser = webkit ? await engine.openBrowser() : await launchBrowser(engine, 'chromium');

// Runs one program's page: each report line of it to `report`, each other line of its
// console printed; ends when the program says it has, or fails (`trouble` says why).
async function runInChromium(url, report) {
  let trouble = '';
  const page = await browser.newPage();
  const ended = new Promise((done) => {
    page.on('console', (message) => {
      const text = message.text();
      const line = text.match(/^\[prism-web\] (\{.*\})$/);
      if (!line) {
        console.log(text);
        return;
      }
      if (report(JSON.parse(line[1]))) done();
    });
    page.on('pageerror', (error) => {
      trouble = `the page failed: ${error.message}`;
      done();
    });
    setTimeout(() => {
      trouble = `the program did not finish within ${SuiteTimeout / 1000} s`;
      done();
    }, SuiteTimeout);
  });
  await page.goto(url);
  await ended;
  await page.close();
  return trouble;
}

// In the page, before the program: keeps the console's lines, which WebKit's driver cannot read.
function keepConsole() {
  window.prismLines = [];
  const log = console.log;
  console.log = function (...args) {
    prismLines.push(args.join(' '));
    return log.apply(console, args);
  };
}
// The same in WebKit, reading the page's lines twice a second.
async function runInWebKit(url, report) {
  const [path, query] = url.split('?');
  const watched = watchedPage(root, path, `(${watchTrouble})();\n(${keepConsole})();\n`);
  await browser.get(`${base}${watched}${query ? `?${query}` : ''}`);
  const started = Date.now();
  let read = 0;
  for (;;) {
    const { lines, trouble } = await browser.executeScript((from) => ({ lines: prismLines.slice(from), trouble: prismTrouble }), read);
    read += lines.length;
    for (const text of lines) {
      const line = text.match(/^\[prism-web\] (\{.*\})$/);
      if (!line) console.log(text);
      else if (report(JSON.parse(line[1]))) return '';
    }
    // As in Chromium, where only an error or a rejection fails the page: a refused load
    // is the browser's console's only.
    const failures = trouble.filter((t) => !t.startsWith('refused'));
    if (failures.length > 0) return `the page failed: ${failures.join('; ')}`;
    if (Date.now() - started > SuiteTimeout) return `the program did not finish within ${SuiteTimeout / 1000} s`;
    await new Promise((r) => setTimeout(r, 500));
  }
}

let passed = 0;
let failed = 0;
let skipped = 0;
let broken = false;
for (const suite of suites) {
  const cases = readFileSync(join(testSite, `${suite}_web.cases`), 'utf8').split('\n').filter(Boolean);
  const seen = new Map();
  const started = Date.now();
  let running = null;
  // Notes a report line; true when the program has ended.
  const report = (line) => {
    if (line.start !== undefined) running = line.start;
    if (line.case !== undefined) {
      seen.set(line.case, line);
      running = null;
    }
    return line.end !== undefined;
  };
  const page = `${suite}_web.html${query[suite] ?? ''}`;
  const trouble = webkit ? await runInWebKit(page, report) : await runInChromium(`${base}${page}`, report);
  console.log(`${suite}_web: ${((Date.now() - started) / 1000).toFixed(1)} s in ${browserName}`);
  for (const name of cases) {
    const line = seen.get(name);
    if (line) {
      writeFileSync(fileOf(name), `${line.result}\n${line.message}`);
      ({ passed: () => ++passed, failed: () => ++failed, skipped: () => ++skipped })[line.result]();
    } else {
      const why = name === running ? `${trouble} while running this case` : `${trouble || 'the program ended'} before this case ran`;
      writeFileSync(fileOf(name), `failed\n${why}\n`);
      ++failed;
      broken = true;
    }
  }
}
await browser.close();
console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
// A failed case fails its own ctest entry; this one fails only when a program could not run
// to its end, so that the entries still say which cases it reached.
if (broken) console.log('a test program did not run to its end; the cases it did not finish say where it stopped');
process.exit(0);
