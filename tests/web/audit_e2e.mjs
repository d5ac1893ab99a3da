// The web page audited by axe-core in a real browser, with every rule it has (best practices
// included), in each state a user sees: as it opens, turning after Start, in the see-through
// view after Ansicht, standing after Stop, with the error box open, and after it is closed,
// and where the program cannot start; then, in Chromium and Firefox, the window and the error
// box again in a dark scheme and in forced colours (high contrast), and the box that a
// clashing ButtonFace brings up in Chromium; not in WebKit, whose WebDriver sets neither.
// Each state that has a violation fails, naming each rule, its impact and where it is.
// Usage: node audit_e2e.mjs SITE TEST_SITE MODULES [BROWSER]
//   SITE: the built site; TEST_SITE: the test pages (step-message.html opens the error box);
//   MODULES: where npm ci installed the drivers and axe-core; BROWSER: chromium (the
//   default), firefox or webkit.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { checks, launchBrowser, serveSite } from './page_helpers.mjs';
import { webDriver } from './ready.mjs';
import { webKit, watchedPage, watchTrouble } from './webkit.mjs';

const [site, testSite, modules, browserName = 'chromium'] = process.argv.slice(2);
const built = [site, join(testSite, 'step-message.html')];
const driver = browserName === 'webkit' ? await webKit(modules, built) : webDriver(modules, built);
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
const { check, finish } = checks();
const { root, base } = await serveSite(site, testSite);

// Runs in the page before the program: notes every load or run that the page's policy
// refuses. axe-core itself must not be one of them.
function watchPolicy() {
  window.prismRefused = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    prismRefused.push(`${event.violatedDirective} ${event.blockedURI || '(inline)'} at ${event.sourceFile}:${event.lineNumber}`);
  });
}
const refused = [];

// A page of the site in the browser, whatever drives it: open(path, options) loads it, with
// `before` run in it before its own scripts; evaluate(fn, ...args) runs a function, or a
// script's text, in it and gives its result; waitFor(fn, arg, ms) whether fn(arg) came to
// hold there; click(selector). `features` are the media features that Chromium emulates,
// `prefs` Firefox's settings, which its automation cannot change once it runs.
async function browserOf(prefs = {}) {
  if (browserName === 'webkit') {
    // WebDriver runs a function given as its text; a page's first script must be a file of
    // the site, as the policy runs no other (watchedPage).
    const webkit = await driver.openBrowser('de_DE.UTF-8');
    const call = (fn, args) => (typeof fn === 'string' ? fn
      : `const done = arguments[arguments.length - 1];
         Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
           .then((value) => done({ value }), (error) => done({ error: String(error && error.message || error) }));`);
    const evaluate = async (fn, ...args) => {
      if (typeof fn === 'string') return webkit.executeScript(fn);
      const { value, error } = await webkit.executeAsyncScript(call(fn, args), ...args);
      if (error !== undefined) throw new Error(error);
      return value;
    };
    return {
      async open(path, { before } = {}) {
        const script = `(${watchTrouble})();\n(${watchPolicy})();\n${before ? `(${before})();\n` : ''}`;
        await webkit.get(base + watchedPage(root, path, script));
        return {
          evaluate,
          waitFor: (fn, arg, ms) => webkit.wait(() => evaluate(fn, arg), ms).then(() => true, () => false),
          click: (selector) => webkit.findElement(driver.By.css(selector)).click(),
          close: async () => {},
        };
      },
      close: () => webkit.close(),
    };
  }
  // Chromium through the DevTools protocol, Firefox ESR through WebDriver BiDi.
  const browser = await launchBrowser(driver, browserName, undefined, prefs);
  return {
    async open(path, { features, before } = {}) {
      const page = await browser.newPage();
      if (features) await (await page.createCDPSession()).send('Emulation.setEmulatedMedia', { features });
      await page.evaluateOnNewDocument(watchPolicy);
      if (before) await page.evaluateOnNewDocument(before);
      await page.goto(base + path);
      return {
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        waitFor: (fn, arg, ms) => page.waitForFunction(fn, { timeout: ms }, arg).then(() => true, () => false),
        click: (selector) => page.click(selector),
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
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
        refused: window.prismRefused ?? ['the policy was not watched'],
      };
    });
  })().catch((error) => ({ error: String(error?.message ?? error) }));
  if (result.error || result.version !== axeVersion || result.passed === 0) {
    check(`${what}: axe-core ${axeVersion} runs in the page`, false, result.error ?? JSON.stringify(result));
    return;
  }
  refused.push(...result.refused.map((r) => `${what}: ${r}`));
  check(`${what}: axe-core ${axeVersion} finds no violation (${result.passed} rules pass)`,
    result.violations.length === 0, result.violations.join('; '));
}

const formShown = () => !!document.querySelector('.form') && !document.querySelector('.form').hidden;
const boxShown = () => !!document.querySelector('dialog[open]');
// Each state as the picture names it to assistive technology.
const named = (name) => document.querySelector('canvas')?.getAttribute('aria-label') === name;

// --- The window, and each button in turn.
let browser = await browserOf();
let page = await browser.open('index.html');
await audit(page, 'the page as it opens', await page.waitFor(formShown, null, 10000));
await page.click('.form button:nth-of-type(1)');
await audit(page, 'turning, after Start', await page.waitFor(named, 'Drehendes Prisma in Flächenansicht', 3000));
await page.click('.form button:nth-of-type(2)');
await audit(page, 'in the see-through view, after Ansicht', await page.waitFor(named, 'Drehendes Prisma in Kantenansicht', 3000));
await page.click('.form button:nth-of-type(1)');
await audit(page, 'standing, after Stop', await page.waitFor(named, 'Stehendes Prisma in Kantenansicht', 3000));
await page.close();

// --- The error box (a refused step), and the window once it is closed.
page = await browser.open('step-message.html');
const boxOpen = await page.waitFor(boxShown, null, 10000);
await audit(page, 'with the error box open', boxOpen);
if (boxOpen) await page.click('dialog[open] button');
await audit(page, 'after the error box is closed', boxOpen && await page.waitFor(() => !document.querySelector('dialog[open]'), null, 3000));
await page.close();

// --- A browser without WebAssembly: the page's word, in place of the window, that the
// program cannot start.
page = await browser.open('index.html', { before: () => { delete globalThis.WebAssembly; } });
await audit(page, 'where the program cannot start', await page.waitFor(() => !!document.querySelector('.failure'), null, 10000));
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
for (const [what, features, prefs] of browserName === 'webkit' ? [] : schemes) {
  let emulated;
  if (browserName === 'firefox') {
    if (!prefs) continue;
    await browser.close();
    browser = await browserOf(prefs);
  } else {
    emulated = features;
  }
  page = await browser.open('index.html', { features: emulated });
  const shown = await page.waitFor(() => (!!document.querySelector('dialog[open]') || (!!document.querySelector('.form') && !document.querySelector('.form').hidden)), null, 10000);
  const box = await page.evaluate(boxShown);
  const scheme = await page.evaluate((f) => f.every(({ name, value }) => matchMedia(`(${name}: ${value})`).matches), features);
  await audit(page, `${what}, ${box ? 'with the clash box open' : 'the window'}`, shown && scheme);
  await page.close();
  page = await browser.open('step-message.html', { features: emulated });
  await audit(page, `${what}, with the error box open`, scheme && await page.waitFor(boxShown, null, 10000));
  await page.close();
}

check('axe-core ran without the Content Security Policy refusing anything', refused.length === 0, refused.join('; '));
await browser.close();
finish();
