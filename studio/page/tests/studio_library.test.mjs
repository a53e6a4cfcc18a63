// The library in Chromium against the real server: a new story written as
// the plugins read it, a rename that the group playing the story follows,
// and a delete that ends the group's game, brought back from the trash with
// every byte; each step checked in the files.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gbk, readGbk, writeGbk } from './gbk.mjs';
import { close, openStudio } from './steps.mjs';

const root = (run) => join(run, 'config', 'Veldrin');
const kGroup = '[10001]\r\n进行的游戏=迷雾森林\r\n进度=1121\r\n';

async function openLibrary(page) {
  await page.click('#library-open');
  await page.waitForSelector('#library[open]');
}

// A button of a story's row in the library.
const rowButton = (page, story, label) => page.locator(`#library-stories tr[data-story="${story}"] button`, { hasText: label });

async function answerFields(page, values) {
  await page.waitForSelector('#prompt[open] form');
  for (const [name, value] of Object.entries(values)) await page.fill(`#prompt input[name="${name}"]`, value);
  await page.click('#prompt button.primary');
}

test('a story made, renamed with the group playing it, deleted and brought back: the files as they must be', async () => {
  const s = await openStudio('library', (run) => {
    const config = join(root(run), '生存配置.ini');
    writeGbk(config, readGbk(config) + kGroup);
  });
  const { page, browser, run } = s;
  const config = () => readGbk(join(root(run), '生存配置.ini'));
  try {
    const forest = readFileSync(join(root(run), '迷雾森林.ini'));
    await openLibrary(page);
    assert.equal(await page.textContent('#library-stories tr[data-story="迷雾森林"] td:nth-child(3)'), '1');
    await page.click('#library-new');
    // The list asked for after the operation (to show the new one) answers
    // late, after the list asked for to open the new story: the new story
    // stays open.
    let lists = 0;
    await page.route('**/api/stories?*', async (route) => {
      if (lists++ === 0) await new Promise((done) => setTimeout(done, 1000));
      await route.continue();
    });
    // A start text with a space in front: the file quotes it, or the
    // plugins would read it without.
    await answerFields(page, { name: '荒岛', start: ' 你醒在沙滩上。【1】往林子走', ending: '船来了。' });
    await page.waitForSelector('#map[data-nodes="1"]');
    await page.waitForTimeout(1200);  // past the late answer
    assert.equal(await page.inputValue('#story'), '荒岛');
    assert.equal(await page.getAttribute('#map', 'data-nodes'), '1');
    await page.unrouteAll();
    assert.deepEqual(readFileSync(join(root(run), '荒岛.ini')),
      gbk('[1]\r\n开始=" 你醒在沙滩上。【1】往林子走"\r\n结束=船来了。\r\n'));
    await browser.shot('new-story');

    await openLibrary(page);
    await rowButton(page, '迷雾森林', '改名').click();
    await answerFields(page, { answer: '雾林' });
    await page.waitForSelector('#library-stories tr[data-story="雾林"]');
    assert.equal(existsSync(join(root(run), '迷雾森林.ini')), false);
    assert.deepEqual(readFileSync(join(root(run), '雾林.ini')), forest);
    assert.match(config(), /\[10001\]\r\n进行的游戏=雾林\r\n进度=1121\r\n/);

    await rowButton(page, '雾林', '删除').click();
    await page.waitForSelector('#prompt[open]');
    assert.match(await page.textContent('#prompt .prompt-message'), /这些群正在玩它：10001/);
    await browser.shot('delete-names-the-group');
    await page.click('#prompt button:text-is("删除，并结束这些群的游戏")');
    await page.waitForSelector('#library-trash tr');
    assert.equal(existsSync(join(root(run), '雾林.ini')), false);
    assert.doesNotMatch(config(), /\[10001\]/);

    await page.click('#library-trash tr button:text-is("恢复")');
    await page.waitForSelector('#library-stories tr[data-story="雾林"]');
    assert.equal(await page.isVisible('#library-trash-empty'), true);
    assert.deepEqual(readFileSync(join(root(run), '雾林.ini')), forest);
    await browser.shot('brought-back');
    await page.click('#library-close');
  } finally {
    await close(s);
  }
});
