// What the page tells of groups in play and of typing the server did not
// take, in Chromium against a real studio: a delete after an unsaved swap
// names the group it strands, a notice belongs to its edit and changes its
// groups' way by one request, a text refused as stale stays in view to apply
// again, and the playtest names its nodes while the map follows it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk, writeGbk } from './gbk.mjs';
import { launch } from './browser.mjs';
import { children, close, openPage, openStudio, selectNode, shown, typeText } from './steps.mjs';

const kStory = '分支';
const kBranches =
  '[1]\r\n开始=起点。【1】【2】【3】\r\n结束=终点。\r\n\r\n' +
  '[11]\r\n剧情=左边。【1】\r\n\r\n[111]\r\n剧情=终点。\r\n\r\n' +
  '[12]\r\n剧情=中间，没有路了。\r\n\r\n' +
  '[13]\r\n剧情=右边。【1】【2】\r\n\r\n' +
  '[131]\r\n剧情=河边。【1】\r\n\r\n[1311]\r\n剧情=桥上。【1】\r\n\r\n[13111]\r\n剧情=终点。\r\n\r\n' +
  '[132]\r\n剧情=林中。【1】\r\n\r\n[1321]\r\n剧情=空地。\r\n';
const kGroup = '[10001]\r\n进行的游戏=分支\r\n进度=1311\r\n';

const root = (run) => join(run, 'config', 'Veldrin');
const prepare = (run) => {
  writeGbk(join(root(run), `${kStory}.ini`), kBranches);
  const config = join(root(run), '生存配置.ini');
  writeGbk(config, new TextDecoder('gbk').decode(readFileSync(config)) + kGroup);
};
const progress = (run) => new TextDecoder('gbk').decode(readFileSync(join(root(run), '生存配置.ini')))
  .match(/\[10001\]\r\n进行的游戏=分支\r\n进度=(\d+)/)[1];
const hash = `#story=${encodeURIComponent(kStory)}&node=13`;

async function save(page) {
  await page.keyboard.press('Control+s');
  await page.waitForSelector('#unsaved', { state: 'hidden' });
}

test('a delete after an unsaved swap names the group it sends to the start', async () => {
  const s = await openStudio('groups-after-swap', prepare, { hash });
  const { page, browser, run } = s;
  try {
    await shown(page, '13');
    await page.click('#children li[data-path="131"] button[title="与下一个选项交换"]');
    await page.waitForSelector('#groups-notice:not([hidden])');
    assert.match(await page.textContent('#groups-notice'), /群 10001：1311 → 1321/);
    await selectNode(page, '132');
    await page.click('#delete-node');
    await page.click('#prompt button.primary');
    await page.waitForFunction(() => /10001：1321 → 1/.test(document.getElementById('groups-notice').textContent));
    await browser.shot('delete-names-the-group');
    await save(page);
    assert.equal(progress(run), '1');
  } finally {
    await close(s);
  }
});

test("a notice belongs to its edit; its groups' way is one request for that edit", async () => {
  const s = await openStudio('groups-notice-edit', prepare, { hash });
  const { page, browser, run } = s;
  try {
    await shown(page, '13');
    await page.click('#children li[data-path="131"] button:text-is("插入")');
    await page.waitForSelector('#groups-notice:not([hidden])');
    assert.match(await page.textContent('#groups-notice'), /群 10001：1311 → 1321/);
    // The other way, and back: the document's text stays as it is.
    await page.click('#groups-notice button');
    await page.waitForFunction(() => /1311（不变）/.test(document.getElementById('groups-notice').textContent));
    await page.click('#groups-notice button');
    await page.waitForFunction(() => /1311 → 1321/.test(document.getElementById('groups-notice').textContent));
    await browser.shot('groups-way-changed');
    // Typing into the new choice is a later change: the notice goes.
    await typeText(page, '新的一条路。');
    assert.equal(await page.isHidden('#groups-notice'), true);
    await save(page);
    assert.equal(progress(run), '1321');
    const saved = new TextDecoder('gbk').decode(readFileSync(join(root(run), `${kStory}.ini`)));
    assert.match(saved, /\[131\]\r\n剧情=新的一条路。\r\n/);
    assert.match(saved, /\[1321\]\r\n剧情=桥上。/);
    await selectNode(page, '13');
    assert.deepEqual(await children(page), ['131', '132', '133']);
  } finally {
    await close(s);
  }
});

test('a text refused as stale after the field moved on stays in view and applies again', async () => {
  const s = await openStudio('kept-typing', prepare, { hash });
  const { page, browser, run } = s;
  const other = await launch('kept-typing-other-tab');
  try {
    // Another tab changes the story: this tab's revision is stale now.
    await openPage(other.page, s.studio, hash);
    await selectNode(other.page, '12');
    await typeText(other.page, '中间，另一个标签页写的。');
    // Slow requests: the field moves on before the refusal arrives.
    await page.route('**/api/edit**', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 600));
      await route.continue();
    });
    await selectNode(page, '11');
    await page.fill('#node-text', '左边，我写的这一句不能丢。【1】');
    await page.locator('#node-text').blur();
    await selectNode(page, '111');
    await page.waitForSelector('#kept-texts:not([hidden])');
    assert.match(await page.textContent('#kept-texts'), /\[11\]/);
    assert.equal(await page.inputValue('#kept-texts textarea'), '左边，我写的这一句不能丢。【1】');
    await browser.shot('kept-text');
    await page.unroute('**/api/edit**');
    await page.click('#kept-texts button:text-is("重新应用这段文字")');
    await page.waitForSelector('#kept-texts', { state: 'hidden' });
    await save(page);
    const saved = new TextDecoder('gbk').decode(readFileSync(join(root(run), `${kStory}.ini`)));
    assert.match(saved, /\[11\]\r\n剧情=左边，我写的这一句不能丢。【1】\r\n/);
    assert.match(saved, /\[12\]\r\n剧情=中间，另一个标签页写的。\r\n/);
  } finally {
    await other.close();
    await close(s);
  }
});

test('the playtest names the node of every reply, and the map follows it', async () => {
  const s = await openStudio('playtest-follows', prepare, { hash });
  const { page, browser } = s;
  const send = async (line) => {
    const count = await page.$$eval('#play-log .bubble', (b) => b.length);
    await page.fill('#play-line', line);
    await page.press('#play-line', 'Enter');
    await page.waitForFunction((n) => document.querySelectorAll('#play-log .bubble').length > n + 1, count);
  };
  const tags = () => page.$$eval('#play-log .bubble .node-tag', (items) => items.map((a) => a.textContent));
  try {
    await page.click('[data-tab=play]');
    await page.click('#play-start');
    await page.waitForSelector('#play-log .bubble.reply');
    await send('3');
    await send('1');
    await shown(page, '131');  // the map selects where the group stands
    await send('2');           // no such choice: a refusal names no node
    await send('1');
    assert.deepEqual(await tags(), ['[1]', '[13]', '[131]', '[1311]']);
    await browser.shot('playtest-follows');
    // The same choices again, while this playtest still runs.
    await page.click('#play-replay');
    await page.waitForFunction(() => document.querySelectorAll('#play-log .bubble .node-tag').length === 4);
    await shown(page, '1311');
    assert.equal(await children(page).then((c) => c.length), 1);
  } finally {
    await close(s);
  }
});
