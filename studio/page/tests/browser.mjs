// Debian's Chromium for the page's tests and benchmark, driven by
// playwright-core over a pipe, with a fresh profile and none of the browser's
// own network traffic. Every request the page makes is recorded, so that a
// test can show that none left the studio. Screenshots of each step go to
// $STUDIO_SHOTS/<test>/ in the build tree.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const build = process.env.STUDIO_PAGE_BUILD;  // holds node_modules and dist/ (CMake sets it)

export function playwright() {
  return createRequire(join(build, 'package.json'))('playwright-core');
}

export const kChromiumArgs = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
  '--disable-default-apps', '--disable-extensions', '--lang=zh-CN',
];

// options: {bypassCSP} for a test that adds a script of its own to the page
// (the accessibility scan), which the studio's policy would refuse.
export async function launch(name, options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'studio-chromium-'));
  const context = await playwright().chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: kChromiumArgs,
    viewport: { width: 1440, height: 900 },
    locale: 'zh-CN',
    bypassCSP: Boolean(options.bypassCSP),
  });
  const shots = join(process.env.STUDIO_SHOTS || join(build, 'screenshots'), name);
  rmSync(shots, { recursive: true, force: true });
  mkdirSync(shots, { recursive: true });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  let step = 0;
  return {
    context,
    page,
    requests,
    errors,  // uncaught errors of the page's scripts
    async shot(what) {
      step++;
      await page.screenshot({ path: join(shots, `${String(step).padStart(2, '0')}-${what}.png`) });
    },
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
