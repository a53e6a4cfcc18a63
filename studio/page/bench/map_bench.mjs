// The map at 10,000 nodes in headless Chromium, served by a real veldrin
// studio: time from opening the page to the whole map drawn, frame times
// while panning and zooming (also with the odds layer on), the time from an
// edit to the map drawn again, and the odds asked after it. Medians and 95th
// percentiles; the figures go into BENCHMARKS.md.
// Run by scripts/bench-page.
import { join } from 'node:path';
import { writeGbk } from '../tests/gbk.mjs';
import { openStudio } from '../tests/steps.mjs';
import { makeStory } from '../tests/story_gen.mjs';

const kNodes = Number(process.env.BENCH_NODES || 10000);
const kOpenRuns = 7;
const kStory = '万个节点';

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
};
const row = (what, values, goal) =>
  console.log(`| ${what.padEnd(54)} | ${percentile(values, 0.5).toFixed(1).padStart(8)} | ${
    percentile(values, 0.95).toFixed(1).padStart(8)} | ${goal.padEnd(8)} |`);

const story = makeStory(kNodes);
const session = await openStudio('bench', (run) => writeGbk(join(run, 'config', 'Veldrin', `${kStory}.ini`), story.ini),
                                 { hash: `#story=${encodeURIComponent(kStory)}` });
const { browser, page, studio } = session;

// Opening: navigation start to the end of the first drawing of the whole
// story (document fetched, laid out and drawn).
const opened = [], layouts = [];
for (let i = 0; i < kOpenRuns; i++) {
  // A query of its own each time: a new URL, so a whole new page.
  await page.goto(`${studio.origin}/?open=${i}#story=${encodeURIComponent(kStory)}`);
  await page.waitForFunction((n) => document.getElementById('map').dataset.nodes === String(n), kNodes);
  opened.push(await page.evaluate(() => {
    const draw = performance.getEntriesByName('map-draw')[0];
    return draw.startTime + draw.duration;
  }));
  layouts.push(await page.evaluate(() => performance.getEntriesByName('map-layout')[0].duration));
}

// Frames: real mouse input through the browser; every frame's drawing time
// and the time between frames, at three scales: 1 (labels readable), 0.51
// (the smallest scale with labels: the most text on screen) and the whole
// story, in the middle of the tree.
const box = await page.locator('#map').boundingBox();
const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
async function pan() {
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  for (let i = 0; i < 150; i++) await page.mouse.move(cx + 250 * Math.sin(i / 12), cy + 300 * Math.sin(i / 17));
  await page.mouse.up();
}
async function zoom() {
  await page.mouse.move(cx, cy);
  for (let i = 0; i < 80; i++) await page.mouse.wheel(0, i < 40 ? 30 : -30);
}
async function frames(keys, gesture) {
  await page.fill('#search', story.nodes[kNodes / 2].path);
  await page.press('#search', 'Enter');
  await page.focus('#map');
  for (const key of keys) await page.keyboard.press(key);
  await page.waitForTimeout(300);
  await page.evaluate(() => {
    performance.clearMeasures('map-draw');
    window.benchFrames = [];
    window.benchRunning = true;
    const tick = (t) => { window.benchFrames.push(t); if (window.benchRunning) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await gesture();
  return page.evaluate(() => {
    window.benchRunning = false;
    const draws = performance.getEntriesByName('map-draw').map((m) => m.duration);
    const gaps = window.benchFrames.slice(1).map((t, i) => t - window.benchFrames[i]);
    return { draws, gaps };
  });
}
const scales = [['scale 1', []], ['scale 0.51', ['-', '-', '-']], ['whole story', ['0']]];
const results = [];
for (const [scale, keys] of scales) {
  results.push([`pan, ${scale}`, await frames(keys, pan)]);
  results.push([`zoom, ${scale}`, await frames(keys, zoom)]);
}
// The same with the odds layer on (each node in its band, a bar below it,
// the figures in its label).
await page.check('#map-odds');
await page.waitForSelector('#legend-odds:not([hidden])');
for (const [scale, keys] of [scales[0], scales[2]]) {
  results.push([`pan, ${scale}, odds layer`, await frames(keys, pan)]);
  results.push([`zoom, ${scale}, odds layer`, await frames(keys, zoom)]);
}
await page.uncheck('#map-odds');

// Edits: from the click to the map drawn with the answer (the request and
// the server's work, the answer applied, a new layout when the shape changed,
// the drawing).
async function edit(action) {
  return page.evaluate((action) => new Promise((resolve) => {
    const map = document.getElementById('map');
    const before = map.dataset.revision;
    const t0 = performance.now();
    new MutationObserver((records, observer) => {
      if (map.dataset.revision === before) return;
      observer.disconnect();
      const total = performance.now() - t0;
      const request = performance.getEntriesByType('resource').filter((r) => r.name.includes('/api/edit')).at(-1);
      resolve([total, request.duration]);
    }).observe(map, { attributes: true });
    if (action === 'add') document.getElementById('add-child').click();
    else {
      const text = document.getElementById('node-text');
      text.value += '。';
      text.dispatchEvent(new Event('input'));
      text.blur();
    }
  }), action);
}
// Each edit starts when the checks of the last one are shown: the server
// answers one request at a time, and the page lists every diagnostic (thousands
// of notes on this story), so an edit made meanwhile waits for both (timed
// here too). Shown means the answer has come and the page has drawn a frame
// after it.
const checked = async () => {
  await page.waitForResponse((r) => new URL(r.url()).pathname === '/api/check');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
};
const added = [], typed = [], checks = [], addedPage = [], typedPage = [], requests = [], odds = [];
const oddsRequest = () => page.evaluate(() => {
  const asked = performance.getEntriesByType('resource').filter((r) => r.name.includes('/api/outcomes'));
  return asked.length ? asked.at(-1).duration : NaN;
});
for (let i = 0; i < 10; i++) {
  await page.fill('#search', story.nodes[1000 + i * 400].path);
  await page.press('#search', 'Enter');
  for (const [action, times, pageTimes] of [['add', added, addedPage], ['text', typed, typedPage]]) {
    const check = checked();
    const [total, request] = await edit(action);
    times.push(total);
    pageTimes.push(total - request);
    requests.push(request);
    const t0 = Date.now();
    await check;
    checks.push(Date.now() - t0);
    odds.push(await oddsRequest());
  }
}

console.log(`${kNodes} nodes`);
console.log('| what | median ms | 95th % ms | goal |');
console.log('|---|---:|---:|---|');
row('open the page → whole map drawn', opened, '≤ 1000');
row('of which: the layout of the whole story', layouts, '');
for (const [name, r] of results) {
  row(`${name}: drawing a frame`, r.draws, '≤ 16');
  row(`${name}: time between frames`, r.gaps, '');
}
row('add a choice → map drawn again', added, '≤ 100');
row('text sent → map drawn again', typed, '≤ 100');
row('of which the request (the server\'s edit)', requests, '');
row('of which the page: add a choice', addedPage, '≤ 100');
row('of which the page: text', typedPage, '≤ 100');
row('map drawn again → checks shown (the server\'s checker)', checks, '');
row('the odds asked after an edit (request, answered before the checks)', odds, '');
await browser.close();
await studio.stop();
