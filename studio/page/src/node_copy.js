// Copy and paste of a node: copy keeps which node of which story, across a
// change of story, so that a node of a story opened before can be pasted
// into another; paste asks for the free place the copy goes to and names
// the copy edit's arguments. The server says whether the place will do.
import { t } from './i18n.js';
import { askText } from './prompts.js';

export class NodeCopy {
  constructor(button) {
    this.button = button;
    this.copied = null;  // {story, path}
  }

  copy(story, path) {
    this.copied = { story, path };
  }

  // The paste button for a node of `story`: what it would paste, and
  // whether there is anything.
  show(story, readonly) {
    const c = this.copied;
    this.button.disabled = readonly || !c;
    this.button.textContent = !c ? t('node.paste') : c.story === story ? t('node.paste_node', { path: c.path })
      : t('node.paste_other', { path: c.path, story: c.story });
  }

  // The arguments of the copy edit that puts the copied node below `parent`
  // of `story` where the operator says, or null when cancelled.
  async ask(story, parent) {
    if (!this.copied) return null;
    const { story: from, path } = this.copied;
    const title = from === story ? t('paste.title', { path }) : t('paste.title_other', { path, story: from });
    const to = await askText(title, t('paste.label', { parent }), parent, t('paste.ok'), t('button.cancel'));
    if (!to) return null;
    return from === story ? { from: path, to } : { from: path, to, from_story: from };
  }
}
