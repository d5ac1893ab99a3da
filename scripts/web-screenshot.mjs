// Opens the served page in headless Chromium, presses Start, and saves a screenshot of the
// page a second later.
// Usage: node scripts/web-screenshot.mjs DRIVER_DIR URL OUT.png
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [driver, url, out] = process.argv.slice(2);
const puppeteer = createRequire(join(resolve(driver), 'node_modules', 'noop.js'))('puppeteer-core');
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  // The machine's closed network: Chromium asks no service of Google's.
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage();
await page.setViewport({ width: 400, height: 400 });
await page.goto(url);
await page.waitForSelector('.form:not([hidden]) button');
await page.click('.form button');
await new Promise((done) => setTimeout(done, 1000));
await page.screenshot({ path: out });
await browser.close();
