// The page served by a real `veldrin studio` on a copy of the example run
// directory, in Chromium: every change made through the page ends in the
// files' bytes, the checks and the playtest show what the server says, work
// survives a file changed on disk and a killed server, and nothing the page
// asks for leaves the studio.
import assert from 'node:assert/strict';
import { appendFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk, writeGbk } from './gbk.mjs';
import { startStudio } from './studio_server.mjs';
import { answerPrompt, children, close, openPage, openStudio, selectNode, shown, typeText } from './steps.mjs';

const kStory = '迷雾森林';
const kWolves = '[1112]\r\n剧情=火光在雾中格外显眼，引来了一群饥饿的狼。\r\n';
const storyFile = (run, name = kStory) => join(run, 'config', 'Veldrin', `${name}.ini`);
const configFile = (run) => join(run, 'config', 'Veldrin', '生存配置.ini');

test('edit a text, add a choice, renumber a subtree, undo and redo, save: the file as it must be', async () => {
  const s = await openStudio('edit-and-save');
  const { page, browser, run } = s;
  try {
    const before = readFileSync(storyFile(run));
    await browser.shot('opened');
    await selectNode(page, '1112');
    await typeText(page, '火光引来了一位迷路的旅人。【1】和他同行');
    assert.equal(await page.isVisible('#unsaved'), true);
    await page.click('#add-child');
    await shown(page, '11121');
    await typeText(page, '你和旅人一起走出了森林。');
    await browser.shot('choice-added');

    await page.click('#node-parent-link');
    await page.click('#move-node');
    await page.fill('#prompt input', '1113');
    await page.click('#prompt button.primary');
    await shown(page, '1113');
    assert.deepEqual(await children(page), ['11131']);
    await browser.shot('renumbered');

    await page.focus('#map');
    await page.keyboard.press('Control+z');
    await shown(page, '111');  // the renumbered node went back: its parent stays selected
    assert.deepEqual(await children(page), ['1111', '1112']);
    await browser.shot('undone');
    await page.keyboard.press('Control+y');
    await page.waitForFunction(() => document.querySelector('#children li:last-child').dataset.path === '1113');
    await browser.shot('redone');

    assert.deepEqual(readFileSync(storyFile(run)), before, 'nothing is written before saving');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    await browser.shot('saved');
    // [1112] renamed in place with its new text, its new choice right after it;
    // its parent's text offers it as 【3】.
    const expected = new TextDecoder('gbk').decode(before).replace(kWolves,
      '[1113]\r\n剧情=火光引来了一位迷路的旅人。【1】和他同行\r\n\r\n' +
      '[11131]\r\n剧情=你和旅人一起走出了森林。\r\n').replace('【2】在桥边生火休息', '【3】在桥边生火休息');
    assert.deepEqual(readFileSync(storyFile(run)), gbk(expected));
    // A node below the added choice shows the line it has now: the page
    // followed the sections that only moved in the file.
    await selectNode(page, '12');
    assert.equal(await page.textContent('#node-line'), `第 ${expected.split('\r\n').indexOf('[12]') + 1} 行`);
  } finally {
    await close(s);
  }
});

test('a gap closed and two choices swapped through the page: the labels of the start text follow', async () => {
  const s = await openStudio('labels', (run) => writeGbk(storyFile(run, '标签'),
    '[1]\r\n开始=你醒了。【1】走【2】停【4】看\r\n结束=你出来了。\r\n\r\n' +
    '[11]\r\n剧情=你出来了。\r\n\r\n[12]\r\n剧情=你停下了。\r\n\r\n[14]\r\n剧情=一只狐狸。\r\n'));
  const { page, browser, run } = s;
  const change = async (selector) => {
    const revision = await page.getAttribute('#map', 'data-revision');
    await page.click(selector);
    await page.waitForFunction((r) => document.getElementById('map').dataset.revision !== r, revision);
  };
  try {
    await page.selectOption('#story', '标签');
    await page.waitForSelector('#children li.gap[data-gap="13"]');
    assert.deepEqual(await children(page), ['11', '12', '14']);
    await browser.shot('gap-shown');
    await change('#children li.gap[data-gap="13"] button');
    assert.deepEqual(await children(page), ['11', '12', '13']);
    assert.equal(await page.$('#children li.gap'), null);
    assert.equal(await page.textContent('#labels-notice'), '这些节点剧情里的选项标签已跟着改：[1]');
    assert.equal(await page.inputValue('#start-text'), '你醒了。【1】走【2】停【3】看');
    await change('#children li[data-path="11"] button[title="与下一个选项交换"]');
    assert.equal(await page.inputValue('#start-text'), '你醒了。【2】走【1】停【3】看');
    await browser.shot('labels-followed');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.deepEqual(readFileSync(storyFile(run, '标签')), gbk(
      '[1]\r\n开始=你醒了。【2】走【1】停【3】看\r\n结束=你出来了。\r\n\r\n' +
      '[12]\r\n剧情=你出来了。\r\n\r\n[11]\r\n剧情=你停下了。\r\n\r\n[13]\r\n剧情=一只狐狸。\r\n'));
  } finally {
    await close(s);
  }
});

test('a broken story shows its diagnostics; a click selects the node', async () => {
  const s = await openStudio('broken-story', (run) => writeGbk(storyFile(run, '破损'),
    '[1]\r\n开始=你醒了。【1】起来\r\n\r\n[11]\r\n剧本=你起来了。\r\n'));
  const { page, browser } = s;
  try {
    await page.selectOption('#story', '破损');
    await page.waitForSelector('#checks li .code:text-is("E103")');
    const codes = await page.$$eval('#checks li .code', (items) => items.map((i) => i.textContent));
    for (const code of ['E103', 'E110', 'W120']) assert.ok(codes.includes(code), `${code} in ${codes}`);
    assert.match(await page.textContent('#checks-summary'), /个错误/);
    await browser.shot('diagnostics');
    await page.click('#checks li:has(.code:text-is("E110"))');
    await shown(page, '11');
    assert.match(await page.textContent('#check-detail'), /破损\.ini 第 4 行/);
    await browser.shot('diagnostic-clicked');
  } finally {
    await close(s);
  }
});

test('the playtest reaches the ending, and from a node a death', async () => {
  const s = await openStudio('playtest');
  const { page, browser } = s;
  const bubbles = () => page.$$eval('#play-log .bubble', (items) => items.map((b) => [b.className.split(' ')[1], b.lastChild.textContent]));
  const send = async (line) => {
    const count = (await bubbles()).length;
    await page.fill('#play-line', line);
    await page.press('#play-line', 'Enter');
    await page.waitForFunction((n) => document.querySelectorAll('#play-log .bubble').length > n + 1, count);
  };
  try {
    await page.click('[data-tab=play]');
    await page.click('#play-start');
    await page.waitForSelector('#play-log .bubble.reply');
    for (const line of ['1', '1', '1', '1', '1', '1']) await send(line);
    const [kind, text] = (await bubbles()).at(-1);
    assert.deepEqual([kind, text], ['reply', '你终于走出了迷雾，山脚下村庄的炊烟就在眼前。\n本次大冒险结束。']);
    await browser.shot('ending');

    await selectNode(page, '112');
    await page.click('#play-here');
    await page.waitForFunction(() => document.querySelectorAll('#play-log .bubble.reply').length === 1);
    await send('1');
    const death = (await bubbles()).find(([k]) => k === 'post');
    assert.deepEqual(death, ['post', '蘑菇有毒，你眼前一黑，倒在了落叶里。\n你已死亡，将返回初始位置']);
    await browser.shot('death');
  } finally {
    await close(s);
  }
});

test('a group in play follows a renumbered node when the story is saved', async () => {
  const group = '[10001]\r\n进行的游戏=迷雾森林\r\n进度=1112\r\n时间=2026年12月12日14时3分\r\n';
  let config;
  const s = await openStudio('group-follows', (run) => {
    appendFileSync(configFile(run), gbk(group));
    config = new TextDecoder('gbk').decode(readFileSync(configFile(run)));
  });
  const { page, browser, run } = s;
  try {
    await selectNode(page, '1112');
    await page.click('#move-node');
    await page.fill('#prompt input', '1113');
    await page.click('#prompt button.primary');
    await shown(page, '1113');
    await page.waitForSelector('#groups-notice:not([hidden])');
    assert.match(await page.textContent('#groups-notice'), /群 10001：1112 → 1113/);
    await browser.shot('groups-notice');
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.deepEqual(readFileSync(configFile(run)), gbk(config.replace('进度=1112', '进度=1113')));
    await page.click('[data-tab=groups]');
    await page.waitForSelector('#playing tr[data-group="10001"] a:text-is("1113")');
    await browser.shot('groups');
  } finally {
    await close(s);
  }
});

test('a file changed on disk raises the conflict prompt; keeping mine writes mine', async () => {
  const s = await openStudio('conflict');
  const { page, browser, run } = s;
  try {
    const before = new TextDecoder('gbk').decode(readFileSync(storyFile(run)));
    await selectNode(page, '1112');
    await typeText(page, '火光把狼吓跑了。');
    appendFileSync(storyFile(run), gbk('; 在别的编辑器里加的一行\r\n'));
    await page.keyboard.press('Control+s');
    await page.waitForSelector('#prompt[open]');
    await browser.shot('conflict-prompt');
    await answerPrompt(page, '保留我的版本（覆盖磁盘上的文件）');
    await page.waitForSelector('#unsaved', { state: 'hidden' });
    assert.deepEqual(readFileSync(storyFile(run)),
                     gbk(before.replace(kWolves, '[1112]\r\n剧情=火光把狼吓跑了。\r\n')));
    await browser.shot('kept-mine');
  } finally {
    await close(s);
  }
});

test("a killed server's draft comes back", async () => {
  const s = await openStudio('draft');
  const { page, browser, run } = s;
  try {
    const before = readFileSync(storyFile(run));
    await selectNode(page, '1112');
    await typeText(page, '火光把狼吓跑了。');
    await s.studio.kill();
    s.studio = await startStudio(run);
    s.origins.push(s.studio.origin);
    await openPage(page, s.studio);
    await page.waitForSelector('#prompt[open]');
    await browser.shot('draft-offered');
    await answerPrompt(page, '恢复草稿');
    await page.waitForSelector('#unsaved:not([hidden])');
    await selectNode(page, '1112');
    assert.equal(await page.inputValue('#node-text'), '火光把狼吓跑了。');
    assert.deepEqual(readFileSync(storyFile(run)), before);
    await browser.shot('draft-restored');
  } finally {
    await close(s);
  }
});
