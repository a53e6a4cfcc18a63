// The same page served by veldrin.exe under Wine (the whole page embedded in
// the Windows program): it loads, and a text edited in it is saved through
// the Windows routines byte for byte.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk } from './gbk.mjs';
import { close, openStudio, selectNode, typeText } from './steps.mjs';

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
