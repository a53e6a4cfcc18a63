// The map of a story of 10,000 nodes, and typing with an input method, in
// the page of a real veldrin studio.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { writeGbk } from './gbk.mjs';
import { close, openStudio } from './steps.mjs';
import { makeStory } from './story_gen.mjs';

const kStory = '万个节点';

// The examples with the generated `story` beside them, opened at `node` (or
// at the start).
async function openStory(name, story, node) {
  const s = await openStudio(name, (run) => writeGbk(join(run, 'config', 'Veldrin', `${kStory}.ini`), story.ini),
                             { hash: `#${new URLSearchParams(node ? { story: kStory, node } : { story: kStory })}` });
  await s.page.waitForFunction((n) => document.getElementById('map').dataset.nodes === String(n), story.nodes.length);
  return s;
}

const edits = (browser) => browser.requests.filter((url) => new URL(url).pathname === '/api/edit');

test('a story of 10,000 nodes: drawn whole, searched, selected on the map', async () => {
  const story = makeStory(10000);
  const s = await openStory('map-10000', story);
  const { browser, page } = s;
  try {
    await browser.shot('opened');
    // A text finds every node that holds it.
    await page.fill('#search', '第7000段');
    assert.equal(await page.textContent('#search-count'), '1 个匹配');
    await page.fill('#search', '沼泽');
    const holding = story.nodes.filter((n) => n.text.includes('沼泽')).length;
    assert.equal(await page.textContent('#search-count'), `${holding} 个匹配`);
    await page.press('#search', 'Enter');
    assert.equal(await page.textContent('#search-count'), `1/${holding}`);
    await browser.shot('search-highlights');
    // A path jumps to its node; the node is centred and selected.
    const target = story.nodes[7000];
    await page.fill('#search', target.path);
    await page.press('#search', 'Enter');
    await page.waitForFunction((path) => document.getElementById('node-path').textContent === path, target.path);
    assert.equal(await page.inputValue('#node-text'), target.text);
    await browser.shot('jumped-to-node');
    // A click on the map selects the node under it (the centred one), and
    // the arrow keys walk the tree.
    await page.click('#node-parent-link');
    assert.equal(await page.textContent('#node-path'), target.parent);
    const box = await page.locator('#map').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    assert.equal(await page.textContent('#node-path'), target.path);
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.textContent('#node-path'), target.parent);
    // A new choice appears at once, and its parent stays where it stood.
    const drawn = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
    await drawn();
    const parentAt = await page.getAttribute('#map', 'data-selected-at');
    await page.click('#add-child');
    await page.waitForFunction(() => document.getElementById('node-kind').textContent === '没有剧情');
    assert.equal(await page.getAttribute('#map', 'data-nodes'), '10001');
    await browser.shot('choice-added');
    await page.click('#node-parent-link');
    await drawn();
    assert.equal(await page.getAttribute('#map', 'data-selected-at'), parentAt);
    await page.focus('#map');
    await page.keyboard.press('0');  // the whole story
    await drawn();
    await browser.shot('whole-story');
  } finally {
    await close(s);
  }
});

test('an input method composing: nothing is sent and no key acts until the text is committed', async () => {
  const story = makeStory(40);
  const node = story.nodes[5];
  const s = await openStory('input-method', story, node.path);
  const { browser, page } = s;
  try {
    await page.click('#node-text');
    await page.keyboard.press('End');
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Input.imeSetComposition', { text: 'ni', selectionStart: 2, selectionEnd: 2 });
    await page.keyboard.press('Control+s');
    await page.waitForTimeout(800);  // longer than the pause after which typing is sent
    assert.deepEqual(edits(browser), []);
    assert.equal(await page.inputValue('#node-text'), `${node.text}ni`);
    await browser.shot('composing');
    await cdp.send('Input.insertText', { text: '你' });
    await page.waitForFunction(() => !document.getElementById('unsaved').hidden);
    assert.equal(edits(browser).length, 1);
    const sent = await page.evaluate(async ([story, path]) => {
      const doc = await (await fetch(`/api/story?name=${encodeURIComponent(story)}`)).json();
      return doc.nodes.find((n) => n.path === path).text;
    }, [kStory, node.path]);
    assert.equal(sent, `${node.text}你`);
    // The server's counts of the committed text, no longer marked as waiting.
    await page.waitForSelector('#node-count:not(.waiting)');
    assert.match(await page.textContent('#node-count'), new RegExp(`^${Array.from(node.text).length + 1} 个字符 · `));
    await browser.shot('committed');
  } finally {
    await close(s);
  }
});
