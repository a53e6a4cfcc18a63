// The same page served by veldrin.exe under Wine (the whole page embedded in
// the Windows program): it loads, and a text edited in it is saved through
// the Windows routines byte for byte; a run played through the real DLLs is
// saved as a route, which follows a move when the story is saved.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk, readGbk } from './gbk.mjs';
import { close, openStudio, selectNode, shown, typeText } from './steps.mjs';

test('veldrin.exe studio under Wine: the page loads, edits and saves', async () => {
  const s = await openStudio('wine-edit-and-save', () => {}, { wine: true });
  const { page, browser, run } = s;
  const file = join(run, 'config', 'Veldrin', '迷雾森林.ini');
  try {
    const before = new TextDecoder('gbk').decode(readFileSync(file));
    assert.equal(await page.getAttribute('#map', 'data-nodes'), '24');
    await browser.shot('opened');
    await selectNode(page, '1112');
    await typeText(page, '火光把狼吓跑了。【1】继续走');
    await page.click('#add-child');
    await page.waitForFunction(() => document.getElementById('node-path').textContent === '11121');
    await typeText(page, '你走出了森林。');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    await browser.shot('saved');
    const expected = before.replace('[1112]\r\n剧情=火光在雾中格外显眼，引来了一群饥饿的狼。\r\n',
      '[1112]\r\n剧情=火光把狼吓跑了。【1】继续走\r\n\r\n[11121]\r\n剧情=你走出了森林。\r\n');
    assert.deepEqual(readFileSync(file), gbk(expected));
  } finally {
    await close(s);
  }
});

test('veldrin.exe studio under Wine: a playtest saved as a route, carried by a move at the save', async () => {
  const s = await openStudio('wine-routes', () => {}, { wine: true });
  const { page, browser, run } = s;
  const file = join(run, 'config', 'Veldrin', '.studio', 'routes', '迷雾森林.routes');
  try {
    await page.click('[data-tab=play]');
    await page.click('#play-start');
    await page.waitForSelector('#play-log .bubble.reply');
    for (const line of ['2', '1']) {
      const count = await page.$$eval('#play-log .bubble', (b) => b.length);
      await page.fill('#play-line', line);
      await page.press('#play-line', 'Enter');
      await page.waitForFunction((n) => document.querySelectorAll('#play-log .bubble').length > n + 1, count);
    }
    await page.click('#play-save-route');
    await page.fill('#prompt input', '翻船');
    await page.click('#prompt button.primary');
    await page.waitForSelector('#play-log .bubble.note:has-text("已存为路线“翻船”：死在 [121]")');
    assert.match(readGbk(file), /\[翻船\]\r\n选择=2 1\r\n结果=死亡 121\r\n/);
    await page.click('[data-tab=node]');
    await selectNode(page, '12');
    await page.click('#move-node');
    await page.fill('#prompt input', '13');
    await page.click('#prompt button.primary');
    await shown(page, '13');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.match(readGbk(file), /\[翻船\]\r\n选择=3 1\r\n结果=死亡 131\r\n/);
    await browser.shot('route-carried');
  } finally {
    await close(s);
  }
});
