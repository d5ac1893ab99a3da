// What the browser tests need before they start: the web build (scripts/build-web.sh) and the
// browser's driver (scripts/install-web-driver.sh). Without either they say so in one line,
// instead of failing on the first file or module they miss.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

// The driver's module `name` (puppeteer-core unless told) from MODULES, once each of `built` exists.
export function webDriver(modules, built, name = 'puppeteer-core') {
  const missing = built.find((path) => !existsSync(path));
  let why = missing && `${missing} is not built`;
  let driver;
  if (!why) {
    try {
      driver = createRequire(join(resolve(modules), 'node_modules', 'noop.js'))(name);
    } catch {
      why = `${name} is not installed in ${modules}`;
    }
  }
  if (why) {
    console.log(`the web side is not ready (${why}): run scripts/build-web.sh and scripts/install-web-driver.sh ${modules}`);
    process.exit(1);
  }
  return driver;
}
