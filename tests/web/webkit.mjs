// WebKit for the web page's tests: WebKitGTK's MiniBrowser in a virtual X server of its own,
// driven through WebKitWebDriver (W3C WebDriver) with selenium-webdriver. Shared by the
// end-to-end test (web_e2e_webkit.mjs) and the suite's runner (run_suite.mjs --webkit).
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { webDriver } from './ready.mjs';
import { sleep } from './page_helpers.mjs';

// WebKitGTK's own small browser, in the library's folder of the machine's architecture.
const miniBrowser = readdirSync('/usr/lib').map((arch) => `/usr/lib/${arch}/webkit2gtk-4.1/MiniBrowser`).find(existsSync)
  ?? '/usr/lib/<architecture>/webkit2gtk-4.1/MiniBrowser';

// Every process started here, each the leader of its own group, goes with this process.
const started = [];
const startGroup = (program, args, options) => {
  const child = spawn(program, args, { ...options, detached: true });
  started.push(child);
  return child;
};
process.on('exit', () => {
  for (const child of started) try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone already */ }
});

const freePort = () => new Promise((done) => {
  const probe = createServer().listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => done(port)); });
});
// What a system's locale is made of; WebKitGTK takes the browser's language from it.
const localeVariables = ['LANG', 'LANGUAGE', 'LC_ALL', 'LC_CTYPE', 'LC_MESSAGES', 'LC_NUMERIC'];

// selenium-webdriver from MODULES once each of `built` exists, WebKit's programs, and a
// virtual X server; openBrowser(locale) starts a WebKitWebDriver, and MiniBrowser through it,
// under the system setting `locale` (LANG's value, or null for none at all) and the variables
// of `more`: MiniBrowser takes its environment from the driver. A driver's close() ends both.
export async function webKit(modules, built) {
  for (const [program, from] of [['/usr/bin/WebKitWebDriver', 'webkit2gtk-driver, or webkitgtk-webdriver from Debian 14 on'], [miniBrowser, 'libwebkit2gtk-4.1-0'], ['/usr/bin/Xvfb', 'xvfb']])
    if (!existsSync(program)) {
      console.log(`WebKit cannot be driven here: ${program} is missing (Debian's ${from}; scripts/install-deps.sh installs it)`);
      process.exit(1);
    }
  const selenium = webDriver(modules, built, 'selenium-webdriver');
  const { Pointer } = webDriver(modules, [], 'selenium-webdriver/lib/input');
  // On the display number that the server finds free.
  const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', '2048x1600x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    let said = '';
    xvfb.stdio[3].on('data', (d) => { said += d; if (said.includes('\n')) done(`:${said.trim()}`); });
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended (${code}) before it named its display`)));
  });

  async function openBrowser(locale = 'de_DE.UTF-8', more = {}) {
    const env = { ...process.env, DISPLAY: display };
    for (const name of localeVariables) delete env[name];
    if (locale) env.LANG = locale;
    Object.assign(env, more);
    const port = await freePort();
    const driverProcess = startGroup('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    driverProcess.stderr.on('data', (d) => { said += d; });
    for (let tries = 0; ; tries++) {
      try {
        const status = await (await fetch(`http://127.0.0.1:${port}/status`)).json();
        if (status.value?.ready) break;
      } catch { /* not listening yet */ }
      if (tries === 100) throw new Error(`WebKitWebDriver did not start: ${said}`);
      await sleep(100);
    }
    const driver = await new selenium.Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
    }).build();
    // No time limit on a script: WebKit's driver would keep it with the page's own
    // setTimeout, which a page's instrument would count as the program's.
    await driver.manage().setTimeouts({ script: null });
    driver.close = async () => {
      await Promise.race([driver.quit().catch(() => {}), sleep(10_000)]);
      try { process.kill(-driverProcess.pid, 'SIGKILL'); } catch { /* gone already */ }
    };
    return driver;
  }
  return { ...selenium, Pointer, openBrowser };
}

// WebDriver's functions cannot be given to the page before it loads, as DevTools' can: the
// pages opened in WebKit are a test page's own copy, `watched-PAGE` beside it in the served
// folder `root`, with one script of the test's (SCRIPT, its text) before the page's first, a
// file of the site's origin, as the strict Content Security Policy asks. Returns its name.
export function watchedPage(root, page, script) {
  const name = `watched-${page}`;
  const scriptName = `${name}.js`;
  const html = readFileSync(join(root, page), 'utf8');
  if (!html.includes('<script')) throw new Error(`${page} has no script`);
  writeFileSync(join(root, scriptName), script);
  writeFileSync(join(root, name), html.replace('<script', `<script src="${scriptName}"></script>\n<script`));
  return name;
}

// In the page, before its program: notes every error, unhandled rejection and load or run
// that the policy refuses, which WebKit's driver cannot read from the console.
export function watchTrouble() {
  window.prismTrouble = [];
  const note = (what) => prismTrouble.push(what);
  document.addEventListener('securitypolicyviolation', (e) => note(`refused by the policy's ${e.violatedDirective}: ${e.blockedURI || '(inline)'} at ${e.sourceFile}:${e.lineNumber}`));
  window.addEventListener('error', (e) => note(`error: ${e.message} at ${e.filename}:${e.lineno}`));
  window.addEventListener('unhandledrejection', (e) => note(`unhandled rejection: ${
    e.reason instanceof WebAssembly.Exception ? 'a WebAssembly exception (a C++ exception that no catch of the program caught)' : e.reason}`));
}
