// Texts the server did not take after the operator had moved on (another
// node selected, or the story changed in another tab meanwhile): kept in
// view with the node they were typed for, to apply again or to drop, so
// that no typing ever vanishes.
import { t } from './i18n.js';

export class KeptTexts {
  // apply(entry): the change that applies a kept text again, a promise.
  constructor(box, apply, report) {
    this.box = box;
    this.apply = apply;
    this.report = report;
    this.entries = [];  // {story, field, target, text, reason}
    this.story = null;
  }

  // `field`: "text" (target: the node's path), "start" or "ending".
  add(story, field, target, text, reason) {
    this.entries = this.entries.filter((e) => !(e.story === story && e.field === field && e.target === target));
    this.entries.push({ story, field, target, text, reason });
    this.show(story);
  }

  show(story) {
    this.story = story;
    const mine = this.entries.filter((e) => e.story === story);
    this.box.replaceChildren();
    this.box.hidden = mine.length === 0;
    for (const entry of mine) {
      const item = document.createElement('div');
      item.className = 'kept';
      const where = entry.field === 'text' ? `[${entry.target}]` : t(`node.${entry.field}`);
      const heading = document.createElement('p');
      heading.textContent = t('kept.heading', { where, reason: entry.reason });
      const text = document.createElement('textarea');
      text.value = entry.text;
      text.rows = 3;
      text.readOnly = true;
      text.setAttribute('aria-label', t('kept.text', { where }));
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = t('kept.apply');
      again.addEventListener('click', async () => {
        try {
          await this.apply(entry);
          this.drop(entry);
        } catch (e) {
          this.report(e);
        }
      });
      const drop = document.createElement('button');
      drop.type = 'button';
      drop.textContent = t('kept.drop');
      drop.addEventListener('click', () => this.drop(entry));
      item.append(heading, text, again, drop);
      this.box.append(item);
    }
  }

  drop(entry) {
    this.entries = this.entries.filter((e) => e !== entry);
    this.show(this.story);
  }
}
