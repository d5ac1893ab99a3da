// The web page audited by axe-core in a real browser, with every rule it has (best practices
// included), in each state a user sees: as it opens, turning after Start, in the see-through
// view after Ansicht, standing after Stop, with the error box open, and after it is closed,
// and where the program cannot start; then the window and the error box again in a dark
// scheme and in forced colours (high contrast), and the box that a clashing ButtonFace brings
// up in Chromium.
// Each state that has a violation fails, naming each rule, its impact and where it is.
// Usage: node audit_e2e.mjs SITE TEST_SITE MODULES [BROWSER]
//   SITE: the built site; TEST_SITE: the test pages (step-message.html opens the error box);
//   MODULES: where npm ci installed puppeteer-core and axe-core; BROWSER: chromium (the
//   default) or firefox.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { webDriver } from './ready.mjs';

const [site, testSite, modules, browserName = 'chromium'] = process.argv.slice(2);
const puppeteer = webDriver(modules, [site, join(testSite, 'step-message.html')]);
const here = fileURLToPath(new URL('.', import.meta.url));
let axeSource;
let axeVersion;
try {
  const require = createRequire(join(resolve(modules), 'node_modules', 'noop.js'));
  axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  axeVersion = require('axe-core/package.json').version;
} catch {
  console.log(`the web side is not ready (axe-core is not installed in ${modules}): run scripts/install-web-driver.sh ${modules}`);
  process.exit(1);
}

let passes = 0;
let failures = 0;
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} - ${what}${ok || !detail ? '' : ` (${detail})`}`);
  ok ? ++passes : ++failures;
}

// One folder served, under the page's Content Security Policy: the site and the test pages.
const root = mkdtempSync(join(tmpdir(), 'prism-audit-'));
for (const folder of [site, testSite])
  for (const name of readdirSync(folder)) symlinkSync(resolve(folder, name), join(root, name));
const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'serve-web.mjs'), root]);
process.on('exit', () => {
  server.kill();
  rmSync(root, { recursive: true, force: true });
});
const base = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));

// Chromium through the DevTools protocol, Firefox ESR through WebDriver BiDi. `prefs` are
// Firefox's settings, which its automation cannot change once it runs.
const launch = (prefs = {}) => (browserName === 'firefox'
  ? puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, extraPrefsFirefox: prefs })
  : puppeteer.launch({
    browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true,
    // The machine's closed network: Chromium asks no service of Google's.
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-renderer-backgrounding'],
  }));
let browser = await launch();

// Runs in the page before the program: reports every load or run that the page's policy
// refuses, through the console, where the test collects them. axe-core itself must not be
// one of them.
function watchPolicy() {
  document.addEventListener('securitypolicyviolation', (event) => {
    console.error(`prism-csp-violation ${event.violatedDirective} ${event.blockedURI || '(inline)'} at ${event.sourceFile}:${event.lineNumber}`);
  });
}
const refused = [];

async function openPage(path, features, before) {
  const page = await browser.newPage();
  if (features) await (await page.createCDPSession()).send('Emulation.setEmulatedMedia', { features });
  if (before) await page.evaluateOnNewDocument(before);
  page.on('console', (message) => {
    if (message.text().startsWith('prism-csp-violation')) refused.push(`${path}: ${message.text()}`);
  });
  await page.evaluateOnNewDocument(watchPolicy);
  await page.goto(base + path);
  return page;
}

// The page's policy refuses inline scripts, so axe-core is not added as a script element:
// its text is evaluated through the browser's automation, which the policy does not govern.
// Then every rule runs on the whole document; only violations are detailed.
async function audit(page, what, reached = true) {
  if (!reached) {
    check(`${what}: the page gets there`, false);
    return;
  }
  const result = await (async () => {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(axeSource);
    return page.evaluate(async () => {
      const { violations, passes: passed } = await window.axe.run(document, { resultTypes: ['violations'] });
      return {
        version: window.axe.version,
        passed: passed.length,
        violations: violations.map((v) => `${v.id} (${v.impact}) at ${v.nodes.map((n) => JSON.stringify(n.target)).join(', ')}`),
      };
    });
  })().catch((error) => ({ error: String(error?.message ?? error) }));
  if (result.error || result.version !== axeVersion || result.passed === 0) {
    check(`${what}: axe-core ${axeVersion} runs in the page`, false, result.error ?? JSON.stringify(result));
    return;
  }
  check(`${what}: axe-core ${axeVersion} finds no violation (${result.passed} rules pass)`,
    result.violations.length === 0, result.violations.join('; '));
}

const formShown = () => document.querySelector('.form') && !document.querySelector('.form').hidden;
// Each state as the picture names it to assistive technology.
const named = (name) => page.waitForFunction((n) => document.querySelector('canvas')?.getAttribute('aria-label') === n, { timeout: 3000 }, name)
  .then(() => true, () => false);

// --- The window, and each button in turn.
let page = await openPage('index.html');
await audit(page, 'the page as it opens', await page.waitForFunction(formShown, { timeout: 10000 }).then(() => true, () => false));
await page.click('.form button:nth-of-type(1)');
await audit(page, 'turning, after Start', await named('Drehendes Prisma in Flächenansicht'));
await page.click('.form button:nth-of-type(2)');
await audit(page, 'in the see-through view, after Ansicht', await named('Drehendes Prisma in Kantenansicht'));
await page.click('.form button:nth-of-type(1)');
await audit(page, 'standing, after Stop', await named('Stehendes Prisma in Kantenansicht'));
await page.close();

// --- The error box (a refused step), and the window once it is closed.
page = await openPage('step-message.html');
const boxOpen = await page.waitForSelector('dialog[open]', { timeout: 10000 }).then(() => true, () => false);
await audit(page, 'with the error box open', boxOpen);
if (boxOpen) await page.click('dialog[open] button');
await audit(page, 'after the error box is closed',
  boxOpen && await page.waitForFunction(() => !document.querySelector('dialog[open]'), { timeout: 3000 }).then(() => true, () => false));
await page.close();

// --- A browser without WebAssembly: the page's word, in place of the window, that the
// program cannot start.
page = await openPage('index.html', null, () => { delete globalThis.WebAssembly; });
await audit(page, 'where the program cannot start',
  await page.waitForSelector('.failure', { timeout: 10000 }).then(() => true, () => false));
await page.close();

// --- A dark scheme and forced colours (high contrast): Chromium emulates them through the
// DevTools protocol, Firefox takes them from its settings. Only Chromium's forced colours on
// a dark scheme make ButtonFace clash with the drawing's colours and bring up that box;
// Firefox's keep ButtonFace clear of them.
const dark = { name: 'prefers-color-scheme', value: 'dark' };
const light = { name: 'prefers-color-scheme', value: 'light' };
const forced = { name: 'forced-colors', value: 'active' };
const schemes = [
  ['in a dark scheme', [dark], { 'layout.css.prefers-color-scheme.content-override': 0 }],
  ['in forced colours on a light scheme', [forced, light], { 'browser.display.document_color_use': 2 }],
  ['in forced colours on a dark scheme', [forced, dark], null],
];
for (const [what, features, prefs] of schemes) {
  let emulated = null;
  if (browserName === 'firefox') {
    if (!prefs) continue;
    await browser.close();
    browser = await launch(prefs);
  } else {
    emulated = features;
  }
  page = await openPage('index.html', emulated);
  const state = await page.waitForFunction(() => (document.querySelector('dialog[open]') && 'box')
    || (document.querySelector('.form') && !document.querySelector('.form').hidden && 'window'), { timeout: 10000 })
    .then((handle) => handle.jsonValue(), () => null);
  const scheme = await page.evaluate((f) => f.every(({ name, value }) => matchMedia(`(${name}: ${value})`).matches), features);
  await audit(page, `${what}, ${state === 'box' ? 'with the clash box open' : 'the window'}`, state !== null && scheme);
  await page.close();
  page = await openPage('step-message.html', emulated);
  await audit(page, `${what}, with the error box open`,
    scheme && await page.waitForSelector('dialog[open]', { timeout: 10000 }).then(() => true, () => false));
  await page.close();
}

check('axe-core ran without the Content Security Policy refusing anything', refused.length === 0, refused.join('; '));
await browser.close();
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
