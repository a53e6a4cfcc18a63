// The steps of the browser tests on a real studio: open it on a copy of a
// run directory, select and type as an operator does, and close with the
// checks that hold for every test.
import assert from 'node:assert/strict';
import { launch } from './browser.mjs';
import { copyRunDir, startStudio } from './studio_server.mjs';

// The studio on a fresh copy of the examples (changed first by `prepare`),
// and the page opened on the address it printed. options: {wine} for
// veldrin.exe, {hash} for the page's place ("#story=…&node=…"), {bypassCSP}
// as for launch.
export async function openStudio(name, prepare = () => {}, options = {}) {
  const run = copyRunDir(process.env.STUDIO_EXAMPLES, name);
  prepare(run);
  const studio = await startStudio(run, options);
  const browser = await launch(name, options);
  await openPage(browser.page, studio, options.hash);
  return { run, studio, origins: [studio.origin], browser, page: browser.page };
}

export async function openPage(page, studio, hash = '') {
  await page.goto(studio.url + hash);
  await page.waitForFunction(() => Number(document.getElementById('map').dataset.nodes) > 0);
}

// Ends the session; every request went to the studio, and the page's scripts
// raised nothing.
export async function close({ studio, origins, browser }) {
  const outside = browser.requests.filter((url) => !origins.some((origin) => url.startsWith(`${origin}/`)));
  const errors = browser.errors.map(String);
  await browser.close();
  await studio.stop();
  assert.deepEqual(outside, [], 'requests that left the studio');
  assert.deepEqual(errors, [], 'errors in the page');
}

export async function selectNode(page, path) {
  await page.fill('#search', path);
  await page.press('#search', 'Enter');
  await shown(page, path);
}

export async function shown(page, path) {
  await page.waitForFunction((p) => document.getElementById('node-path').textContent === p, path);
}

// Types a node's text and waits until the server has it.
export async function typeText(page, text) {
  const revision = await page.getAttribute('#map', 'data-revision');
  await page.fill('#node-text', text);
  await page.locator('#node-text').blur();
  await page.waitForFunction((r) => document.getElementById('map').dataset.revision !== r, revision);
}

// The paths of the node's choices as listed (gaps left out).
export async function children(page) {
  return page.$$eval('#children li[data-path]', (items) => items.map((li) => li.dataset.path));
}

export async function answerPrompt(page, button) {
  await page.waitForSelector('#prompt[open]');
  await page.click(`#prompt button:text-is("${button}")`);
}

