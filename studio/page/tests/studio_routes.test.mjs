// The odds and the saved routes in the page of a real veldrin studio on the
// example story, whose odds were worked out by hand (the guide lists them):
// the map's layer drawn in its colours, the node's figures and the story's;
// a run of a playtest saved as a route, carried along a move, broken by a
// delete and told at once, healed by the undo offered, replayed through the
// real plugins, and written with the move when the story is saved.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { readGbk } from './gbk.mjs';
import { answerPrompt, close, openStudio, selectNode, shown } from './steps.mjs';

const routesFile = (run) => join(run, 'config', 'Veldrin', '.studio', 'routes', '迷雾森林.routes');

// Where the selected node's left middle is on the map, once a frame has
// been drawn; the colour drawn at a place of the map.
async function selectedAt(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
  return (await page.getAttribute('#map', 'data-selected-at')).split(',').map(Number);
}

function colourAt(page, x, y) {
  return page.evaluate(([x, y]) => {
    const dpr = window.devicePixelRatio || 1;
    const pixel = document.getElementById('map').getContext('2d').getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1);
    return `#${[...pixel.data.slice(0, 3)].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  }, [x, y]);
}

// Inside the box of the selected node, above its label.
async function colourOfSelected(page) {
  const [x, y] = await selectedAt(page);
  return colourAt(page, x + 40, y - 9);
}

test('the odds: a layer of the map, the figures of a node and of the story', async () => {
  const s = await openStudio('odds');
  const { page, browser } = s;
  try {
    await selectNode(page, '1');
    await page.fill('#search', '');  // no node marked as a match
    // Off at first: the root in its kind's colour.
    assert.equal(await colourOfSelected(page), '#add8e6');
    await page.check('#map-odds');
    await page.waitForSelector('#legend-odds:not([hidden])');
    assert.equal(await page.isHidden('#legend-kinds'), true);
    // Every run comes to the root (the band of 50% and more), and 68.75% of
    // runs die: a red bar below it, seen once the selection's frame has moved
    // on to its first choice.
    assert.equal(await colourOfSelected(page), '#f08c3a');
    const [x, y] = await selectedAt(page);
    await page.focus('#map');
    await page.keyboard.press('ArrowRight');
    await shown(page, '11');
    await selectedAt(page);
    assert.equal(await colourAt(page, x + 5, y + 13), '#c62828');
    assert.notEqual(await colourAt(page, x + 160, y + 13), '#c62828');  // no bar beyond 68.75% of the width
    await selectNode(page, '1121');  // 1/8 of the runs, all of them die there
    assert.equal(await colourOfSelected(page), '#f6b25c');
    await browser.shot('odds-layer');

    await selectNode(page, '11');
    assert.equal(await page.textContent('#node-odds-figures'), '每一轮走到这里的机会 50%，从这里通关的机会 12.5%');
    const rows = await page.$$eval('#node-odds-rows tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(rows, [['选 1 到 [111]', '25%', '75%'], ['选 2 到 [112]', '25%', '100%']]);
    await browser.shot('node-odds');

    await page.click('[data-tab=odds]');
    const figures = await page.$$eval('#odds-figures tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(figures, [['每一轮通关', '31.25%'], ['每一轮死亡', '68.75%'], ['每一轮平均走（步）', '3.5'],
                               ['通关前平均死亡（次）', '2.2'], ['到通关平均一共走（步）', '11.2'], ['最短游戏时间（平均）', '18 秒']]);
    assert.equal(await page.textContent('#odds-endings li:first-child'), '25%  [12211]');
    await browser.shot('story-odds');
    await page.click('#odds-deadliest li:nth-child(3) a');  // [11] choice 2 to [112], where every run dies
    await shown(page, '112');

    // An edit: the figures follow the document, unsaved.
    await selectNode(page, '1121');
    await page.click('[data-tab=node]');
    await page.fill('#node-text', '你终于走出了迷雾，山脚下村庄的炊烟就在眼前。');
    await page.locator('#node-text').blur();
    await page.click('[data-tab=odds]');
    await page.waitForFunction(() => document.querySelector('#odds-figures td').textContent === '43.75%');
  } finally {
    await close(s);
  }
});

test('a route saved from a playtest follows a move, breaks with a delete and heals with the undo it offers', async () => {
  const s = await openStudio('routes');
  const { page, browser, run } = s;
  const send = async (line) => {
    const count = await page.$$eval('#play-log .bubble', (b) => b.length);
    await page.fill('#play-line', line);
    await page.press('#play-line', 'Enter');
    await page.waitForFunction((n) => document.querySelectorAll('#play-log .bubble').length > n + 1, count);
  };
  const route = () => page.$eval('#routes li[data-name="沿河"]', (li) => [li.className, li.querySelector('.run').textContent]);
  try {
    await page.click('[data-tab=play]');
    await page.click('#play-start');
    await page.waitForSelector('#play-log .bubble.reply');
    for (const line of ['2', '2', '1', '1']) await send(line);
    await page.click('#play-save-route');
    await page.fill('#prompt input', '沿河');
    await page.click('#prompt button.primary');
    await page.waitForSelector('#play-log .bubble.note:has-text("已存为路线“沿河”：结局 [12211]")');
    assert.match(readGbk(routesFile(run)), /\[沿河\]\r\n选择=2 2 1 1\r\n结果=结局 12211\r\n/);
    await page.click('[data-tab=routes]');
    await page.waitForSelector('#routes li.reaches[data-name="沿河"]');
    await browser.shot('route-saved');

    // Moved: the route follows at once; the file keeps the saved story's terms until the save.
    await page.click('[data-tab=node]');
    await selectNode(page, '122');
    await page.click('#move-node');
    await page.fill('#prompt input', '123');
    await page.click('#prompt button.primary');
    await shown(page, '123');
    await page.click('[data-tab=routes]');
    await page.waitForFunction(() => document.querySelector('#routes li[data-name="沿河"] .run').textContent.includes('2 3 1 1'));
    assert.deepEqual(await route(), ['route reaches', '从 [1]：2 3 1 1 → 结局 [12311]']);

    // Deleted: told beside the checks at once, with the undo.
    await page.click('[data-tab=node]');
    await selectNode(page, '1231');
    await page.click('#delete-node');
    await answerPrompt(page, '删除');
    await page.waitForSelector('#routes-notice:not([hidden])');
    assert.equal(await page.textContent('#routes-notice p'), '这次修改让 1 条路线走不到了：沿河');
    await page.waitForSelector('#checks li .code:text-is("E301")');
    await page.click('[data-tab=routes]');
    assert.equal((await route())[0], 'route broken');
    assert.match(await page.textContent('#routes li[data-name="沿河"] p.bad'), /这一轮在第 2 步就死在 \[123\]/);
    await browser.shot('route-broken');
    await page.click('#routes-notice button');
    await page.waitForSelector('#routes li.reaches[data-name="沿河"]');
    assert.equal(await page.isHidden('#routes-notice'), true);
    await page.waitForFunction(() => ![...document.querySelectorAll('#checks li .code')].some((c) => c.textContent === 'E301'));
    await browser.shot('route-healed');

    // The real plugins play it as the walk says.
    await page.click('#routes-replay');
    await page.waitForSelector('#routes li[data-name="沿河"] .replayed.same');
    assert.equal(await page.textContent('#routes-replay-result'), '1 条路线真插件重玩的结果都一样');
    await browser.shot('route-replayed');

    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.match(readGbk(routesFile(run)), /\[沿河\]\r\n选择=2 3 1 1\r\n结果=结局 12311\r\n/);
  } finally {
    await close(s);
  }
});
