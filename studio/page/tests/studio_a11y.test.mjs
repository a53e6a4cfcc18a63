// The page scanned by axe-core in Chromium, on each of its panels and with
// a prompt open: nothing a serious or critical barrier for a keyboard or a
// screen reader. And the outline, the map's stand-in for them, is walked by
// the keyboard alone.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { close, openStudio, shown } from './steps.mjs';

const axe = join(process.env.STUDIO_PAGE_BUILD, 'node_modules', 'axe-core', 'axe.min.js');

async function scan(page, what) {
  await page.addScriptTag({ path: axe });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(bad.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`), [],
                   `serious or critical findings on ${what}`);
}

test('no serious or critical accessibility findings on any panel', async () => {
  const s = await openStudio('accessibility', () => {}, { bypassCSP: true });
  const { page, browser } = s;
  try {
    await scan(page, 'the node panel');
    for (const tab of ['play', 'groups', 'outline']) {
      await page.click(`[data-tab=${tab}]`);
      await scan(page, `the ${tab} panel`);
    }
    await page.click('[data-tab=node]');
    await page.click('#delete-node');
    await page.waitForSelector('#prompt[open]');
    await scan(page, 'a prompt');
    await page.keyboard.press('Escape');
    await browser.shot('scanned');
  } finally {
    await close(s);
  }
});

test('the outline is walked by the keyboard and selects nodes', async () => {
  const s = await openStudio('outline');
  const { page, browser } = s;
  try {
    await page.click('[data-tab=outline]');
    await page.focus('#outline [role=treeitem]');
    await page.keyboard.press('ArrowRight');  // [1] opens
    await page.keyboard.press('ArrowDown');   // its first choice
    await page.keyboard.press('ArrowRight');  // opens
    await page.keyboard.press('ArrowRight');  // to its first choice
    await page.keyboard.press('Enter');
    await shown(page, '111');
    assert.equal(await page.getAttribute('#outline [data-path="111"]', 'aria-selected'), 'true');
    assert.match(await page.textContent('#map-selected'), /\[111\]/);
    await browser.shot('outline');
  } finally {
    await close(s);
  }
});
