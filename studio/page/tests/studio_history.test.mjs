// The history panel against a real `veldrin studio`: a snapshot made and
// compared with the edited story (the changed characters struck out and
// underlined, a renumbered subtree shown as moved), one node's text brought
// back, then the whole snapshot restored and saved: the file's bytes are the
// example's again.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { close, openStudio, selectNode, shown, typeText } from './steps.mjs';

const storyFile = (run) => join(run, 'config', 'Veldrin', '迷雾森林.ini');
const kWolves = '火光在雾中格外显眼，引来了一群饥饿的狼。';
const kBear = '火光在雾中格外显眼，引来了一只饥饿的熊。';

test('a snapshot made and compared, a node restored, the whole snapshot restored and saved byte for byte', async () => {
  const s = await openStudio('history');
  const { page, browser, run } = s;
  const texts = (selector) => page.$$eval(selector, (items) => items.map((i) => i.textContent));
  const change = async (action) => {
    const revision = await page.getAttribute('#map', 'data-revision');
    await action();
    await page.waitForFunction((r) => document.getElementById('map').dataset.revision !== r, revision);
  };
  try {
    const original = readFileSync(storyFile(run));
    await page.click('[data-tab=history]');
    await page.waitForSelector('#history-versions tr[data-version="disk"]');
    await page.click('#history-snapshot');
    await page.fill('#prompt input', '第三章之前');
    await page.click('#prompt button.primary');
    const snapshot = '#history-versions tr[data-version^="snapshot:"]';
    await page.waitForSelector(snapshot);
    assert.match(await page.textContent(`${snapshot} td:first-child`), /^快照“第三章之前”\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    await browser.shot('snapshot-made');

    await page.click('[data-tab=node]');
    await selectNode(page, '1112');
    await typeText(page, kBear);
    await selectNode(page, '12');
    await change(async () => {
      await page.click('#move-node');
      await page.fill('#prompt input', '13');
      await page.click('#prompt button.primary');
    });
    await shown(page, '13');

    await page.click('[data-tab=history]');
    await page.click(`${snapshot} button:text-is("与当前比较")`);
    const bear = '#history-diff li.history-changed[data-node="1112"]';
    await page.waitForSelector(bear);
    assert.deepEqual(await texts(`${bear} del`), ['群', '狼']);
    assert.deepEqual(await texts(`${bear} ins`), ['只', '熊']);
    // What was kept and what came make the new text; what was kept and what went, the old.
    const reads = (without) => page.$eval(`${bear} .history-text`, (p, tag) => Array.from(p.children)
      .filter((c) => c.tagName !== tag).map((c) => c.textContent).join(''), without);
    assert.equal(await reads('DEL'), kBear);
    assert.equal(await reads('INS'), kWolves);
    assert.match(await page.textContent('#history-diff li.history-moved[data-node="13"]'), /\[12\] → \[13\]（连同下面共 5 个节点）/);
    // The start text's label followed the move: 【2】 became 【3】.
    assert.deepEqual(await texts('#history-diff li.history-changed:not([data-node]) del'), ['2']);
    assert.match(await page.textContent('#history-summary'), /移动 1 处，剧情改动 2 处/);
    await browser.shot('compared');

    await change(() => page.click(`${bear} button:text-is("恢复剧情")`));
    await page.waitForFunction(() => !document.querySelector('#history-diff li[data-node="1112"]'));
    await page.click('[data-tab=node]');
    await shown(page, '1112');
    assert.equal(await page.inputValue('#node-text'), kWolves);

    await page.click('[data-tab=history]');
    await page.click(`${snapshot} button:text-is("恢复…")`);
    await page.waitForSelector('#prompt[open]');
    await browser.shot('restore-asked');
    await change(() => page.click('#prompt button:text-is("恢复")'));
    await page.waitForFunction(() => document.getElementById('history-summary').textContent === '两个版本的节点和剧情都一样。');
    await browser.shot('restored');
    assert.deepEqual(readFileSync(storyFile(run)), original, 'nothing is written before saving');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.deepEqual(readFileSync(storyFile(run)), original);
    // The save left a backup of the file it replaced, listed newest after the document and the file.
    await page.waitForSelector('#history-versions tr:nth-child(3)[data-version^="backup:"]');
  } finally {
    await close(s);
  }
});
