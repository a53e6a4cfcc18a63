// The studio's editing basics in Chromium against the real server: a node
// copied and pasted (within the story and from another story opened before),
// find and replace (every hit, the chosen ones, every story) undone in one
// step, and the counts of a text; every change ends in the files' bytes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk, readGbk, writeGbk } from './gbk.mjs';
import { children, close, openStudio, selectNode, shown } from './steps.mjs';

const storyFile = (run, name = '迷雾森林') => join(run, 'config', 'Veldrin', `${name}.ini`);
// The second story of these tests, 河, sorts first: the page is told which to open.
const forest = { hash: `#story=${encodeURIComponent('迷雾森林')}` };

// Waits until the document shows a revision other than `revision`.
async function changed(page, revision) {
  await page.waitForFunction((r) => document.getElementById('map').dataset.revision !== r, revision);
}

async function save(page) {
  await page.keyboard.press('Control+s');
  await page.waitForSelector('#unsaved', { state: 'hidden' });
}

async function openStory(page, name, nodes) {
  await page.selectOption('#story', name);
  await page.waitForSelector(`#map[data-nodes="${nodes}"]`);
}

async function paste(page, to) {
  const revision = await page.getAttribute('#map', 'data-revision');
  await page.click('#paste-node');
  await page.waitForSelector('#prompt[open]');
  await page.fill('#prompt input', to);
  await page.click('#prompt button.primary');
  await changed(page, revision);
  await shown(page, to);
}

test('a node copied and pasted, in the story and from another story opened before: the file as it must be', async () => {
  const s = await openStudio('copy-paste', (run) => writeGbk(storyFile(run, '河'),
    '[1]\r\n开始=你到了河边。【1】过河\r\n结束=你过了河。\r\n\r\n; 过河的路\r\n[11]\r\n剧情=你过了河。\r\n'), forest);
  const { page, browser, run } = s;
  try {
    const before = readGbk(storyFile(run));
    const lines = before.split('\r\n');
    const textOf = (path) => lines[lines.indexOf(`[${path}]`) + 1];

    // Counts worked out by hand: 47 characters, 8 of them punctuation
    // (，，。【】【】，), the digits one byte each.
    await selectNode(page, '1111');
    assert.equal(await page.textContent('#node-count'), '47 个字符 · 不算标点和空白 39 字 · GBK 92/10239 字节');

    await selectNode(page, '122');
    await page.click('#copy-node');
    await selectNode(page, '1');
    assert.equal(await page.textContent('#paste-node'), '粘贴 [122] 到…');
    await paste(page, '13');
    assert.deepEqual(await children(page), ['131']);
    await browser.shot('pasted');

    await openStory(page, '河', 2);
    await selectNode(page, '11');
    await page.click('#copy-node');
    await openStory(page, '迷雾森林', 27);
    await selectNode(page, '1');
    assert.equal(await page.textContent('#paste-node'), '粘贴“河”的 [11] 到…');
    await paste(page, '14');
    await browser.shot('pasted-from-another-story');
    await save(page);
    assert.deepEqual(readFileSync(storyFile(run)), gbk(before +
      `\r\n[13]\r\n${textOf('122')}\r\n\r\n[131]\r\n${textOf('1221')}\r\n\r\n[1311]\r\n${textOf('12211')}\r\n` +
      '\r\n; 过河的路\r\n[14]\r\n剧情=你过了河。\r\n'));
  } finally {
    await close(s);
  }
});

test('a replace across the story is one change that one undo takes back; the chosen hits; every story', async () => {
  const s = await openStudio('replace', (run) => writeGbk(storyFile(run, '河'),
    '[1]\r\n开始=雾里有一条河。【1】过河\r\n结束=你过了河。\r\n\r\n[11]\r\n剧情=你过了河。\r\n'), forest);
  const { page, browser, run } = s;
  const hits = () => page.$$eval('#find-hits li.hit', (items) => items.length);
  // A find, waited for by the summary it must end with (the one before may
  // still be shown while the request is on its way).
  const find = async (text, summary) => {
    await page.fill('#find-text', text);
    await page.click('#find-run');
    await page.waitForFunction((s) => document.getElementById('find-summary').textContent === s, summary);
  };
  const replace = async (button, told) => {
    await page.click(button);
    await page.waitForFunction((t) => document.getElementById('replace-status').textContent === t, told);
  };
  try {
    const before = readGbk(storyFile(run));
    assert.equal(before.split('雾').length - 1, 8, 'every 雾 of the example is in a text');
    await page.click('[data-tab=replace]');
    await page.fill('#replace-text', '雪');
    await find('雾', '找到 8 处（1 个故事）');
    assert.equal(await hits(), 8);
    await browser.shot('found');

    await replace('#replace-every', '迷雾森林：替换了 8 处');
    assert.equal(await page.textContent('#find-summary'), '没有找到。');
    assert.equal(await page.inputValue('#start-text'), before.split('\r\n')[1].slice(3).replaceAll('雾', '雪'));
    await browser.shot('replaced');
    await save(page);
    assert.deepEqual(readFileSync(storyFile(run)), gbk(before.replaceAll('雾', '雪')));

    const revision = await page.getAttribute('#map', 'data-revision');
    await page.click('#undo');
    await changed(page, revision);
    await save(page);
    assert.deepEqual(readFileSync(storyFile(run)), gbk(before), 'one undo takes the whole replace back');

    // The third hit alone: the text of [11].
    await find('雾', '找到 8 处（1 个故事）');
    for (const box of await page.$$('#find-hits li.hit input')) await box.uncheck();
    await page.check('#find-hits li.hit[data-hit="3"] input');
    await replace('#replace-chosen', '迷雾森林：替换了 1 处');
    await save(page);
    const lines = before.split('\r\n');
    lines[5] = lines[5].replace('雾', '雪');
    assert.deepEqual(readFileSync(storyFile(run)), gbk(lines.join('\r\n')));

    // Every story: the other one is replaced on the server, unsaved.
    await page.check('#find-all');
    await find('雾', '找到 8 处（2 个故事）');
    await replace('#replace-every', '河：替换了 1 处\n迷雾森林：替换了 7 处');
    await browser.shot('replaced-in-every-story');
    await openStory(page, '河', 2);
    assert.equal(await page.isVisible('#unsaved'), true);
    assert.equal(await page.inputValue('#start-text'), '雪里有一条河。【1】过河');
  } finally {
    await close(s);
  }
});
