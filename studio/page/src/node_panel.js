// The node panel: the selected node's text and its counts, the
// story's start and ending texts (with the root), the node's children with
// the gaps among them that the server names, and the tree operations (copy
// and paste among them), each one request of the API. Where an operation moved or removed the place of
// groups in play, it says which and offers the other way (they follow it:
// carried along or sent to the start; or they are left where they stand);
// where it renumbered the choice labels of texts, it says whose. Events:
// "select" (detail: path), "playtest" (detail: path).
import { ApiError } from './api.js';
import { GroupsNotice } from './groups_notice.js';
import { t } from './i18n.js';
import { KeptTexts } from './kept_texts.js';
import { NodeCopy } from './node_copy.js';
import { ask, askText } from './prompts.js';
import { TextField } from './text_field.js';

const $ = (id) => document.getElementById(id);

export class NodePanel extends EventTarget {
  constructor(report) {
    super();
    this.session = null;
    this.report = report;  // (error) => shows a refusal or failure to the operator
    this.path = null;
    const edit = (op, args) => this.session.edit(op, args);
    const ops = { text: (text, path) => edit('set_text', { path, text }), start: (text) => edit('set_start', { text }),
                  ending: (text) => edit('set_ending', { text }) };
    this.text = new TextField($('node-text'), $('node-count'), ops.text);
    this.start = new TextField($('start-text'), $('start-count'), ops.start);
    this.ending = new TextField($('ending-text'), $('ending-count'), ops.ending);
    this.fields = [this.text, this.start, this.ending];
    this.notice = new GroupsNotice($('groups-notice'), report);
    this.kept = new KeptTexts($('kept-texts'), (entry) => ops[entry.field](entry.text, entry.target), report);
    for (const [name, field] of [['text', this.text], ['start', this.start], ['ending', this.ending]]) {
      field.onError = report;
      field.onKept = (text, target, e) => this.kept.add(this.session.name, name, target, text, e.message);
    }
    $('add-child').addEventListener('click', () => this.addChild());
    $('move-node').addEventListener('click', () => this.move());
    $('delete-node').addEventListener('click', () => this.remove());
    this.copied = new NodeCopy($('paste-node'));
    $('copy-node').addEventListener('click', () => {
      this.copied.copy(this.session.name, this.path);
      this.copied.show(this.session.name, this.session.doc.readonly !== null);
    });
    $('paste-node').addEventListener('click', () => this.paste());
    $('test-here').addEventListener('click', () => this.emit('playtest', this.path));
    this.rootTextOpen = false;
    $('root-text-open').addEventListener('click', () => {
      this.rootTextOpen = true;
      this.show(this.path);
      $('node-text').focus();
    });
    $('node-parent-link').addEventListener('click', (e) => {
      e.preventDefault();
      this.emit('select', this.node().parent);
    });
  }

  // Another story: the typing for the last one is sent to it first.
  attach(session) {
    this.flush();
    this.session = session;
    session.beforeChange.push(() => this.flush());
    this.notice.attach(session);
    this.kept.show(session.name);
    // Every change says anew which texts it relabelled (undo and redo none).
    session.addEventListener('changed', (e) => this.showLabels(e.detail.answer));
  }

  flush() {
    for (const field of this.fields) if (field.unsent()) field.flush();
  }

  // The page is going away: typing not yet sent leaves with it.
  flushOnLeaving() {
    const doc = this.session.doc;
    const post = (body) => this.session.api.postOnLeaving('/api/edit', { story: doc.name, revision: doc.revision, ...body });
    this.text.leaving((text, path) => post({ op: 'set_text', path, text }));
    this.start.leaving((text) => post({ op: 'set_start', text }));
    this.ending.leaving((text) => post({ op: 'set_ending', text }));
  }

  // The counts again, in the language now chosen.
  recount() {
    for (const field of this.fields) field.count();
  }

  unsent() {
    return this.fields.some((field) => field.unsent());
  }

  node() {
    return this.session.doc.node(this.path);
  }

  emit(name, path) {
    if (path) this.dispatchEvent(new CustomEvent(name, { detail: { path } }));
  }

  show(path) {
    const doc = this.session.doc;
    if (!doc.nodes.has(path)) path = doc.roots()[0] || null;
    this.path = path;
    const node = path && doc.node(path);
    $('node-panel').classList.toggle('empty', !node);
    const limit = doc.textLimit;
    this.start.bind('start', doc.start || '', { ...doc.startCounts, limit });
    this.ending.bind('ending', doc.ending || '', { ...doc.endingCounts, limit });
    $('story-texts').hidden = !node || node.kind !== 'root';
    if (!node) return;
    this.text.bind(path, node.text, { ...node.counts, limit });
    // The root's own text is shown only for an empty choice sent at the
    // start: its box stays folded away until it has a text or is asked for.
    const folded = node.kind === 'root' && !node.text && !this.rootTextOpen;
    $('node-text-box').hidden = folded;
    $('root-text-note').hidden = !folded;
    $('node-path').textContent = path;
    $('node-kind').textContent = t(`kind.${node.kind}`);
    $('node-kind').className = `kind kind-${node.kind}`;
    $('node-line').textContent = node.line ? t('node.line', { line: node.line }) : '';
    $('node-parent').hidden = !node.parent;
    $('node-parent-link').textContent = node.parent || '';
    this.showChildren(node);
    const readonly = doc.readonly !== null;
    for (const element of document.querySelectorAll('#node-panel textarea, #node-panel .edits button'))
      element.disabled = readonly;
    $('test-here').disabled = readonly || node.kind === 'no_text';
    this.copied.show(this.session.name, readonly);
  }

  showChildren(node) {
    const doc = this.session.doc;
    const list = $('children');
    list.replaceChildren();
    const gaps = [...node.gaps];
    node.children.forEach((path, i) => {
      while (gaps.length && gaps[0] < path) list.append(this.gapItem(gaps.shift()));
      const child = doc.node(path);
      const item = document.createElement('li');
      item.dataset.path = path;
      const link = document.createElement('a');
      link.href = '#';
      link.className = `child kind-${child ? child.kind : 'no_text'}`;
      const opening = child ? Array.from(doc.shownText(child)).slice(0, 24).join('') : '';
      link.textContent = `${path}  ${opening}`;
      link.addEventListener('click', (e) => { e.preventDefault(); this.emit('select', path); });
      item.append(link, this.button('↑', t('node.swap_up'), i > 0, () => this.swap(path, node.children[i - 1])),
                  this.button('↓', t('node.swap_down'), i + 1 < node.children.length,
                              () => this.swap(path, node.children[i + 1])),
                  this.button(t('node.insert'), t('node.insert_title'), true, () => this.insert(path)));
      list.append(item);
    });
    for (const gap of gaps) list.append(this.gapItem(gap));
    $('children-empty').hidden = node.children.length > 0;
  }

  // A free choice with later ones, which close_gap fills.
  gapItem(path) {
    const item = document.createElement('li');
    item.className = 'gap';
    item.dataset.gap = path;
    const label = document.createElement('span');
    label.textContent = t('node.gap', { path });
    item.append(label, this.button(t('node.close_gap'), t('node.close_gap_title', { path }), true,
                                   () => this.run('close_gap', { path, groups: 'follow' }, () => null)));
    return item;
  }

  button(label, title, enabled, action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.title = title;
    button.disabled = !enabled || this.session.doc.readonly !== null;
    button.addEventListener('click', action);
    return button;
  }

  // Runs a change; a refusal is reported, and the change's groups shown.
  async run(op, args, select) {
    try {
      const answer = await this.session.edit(op, args);
      this.notice.show(answer);
      const path = select(answer);
      if (path) this.emit('select', path);
      return answer;
    } catch (e) {
      if (!(e instanceof ApiError)) throw e;
      this.report(e);
      return null;
    }
  }

  async addChild() {
    const answer = await this.run('add_child', { path: this.path, text: '' }, (a) => a.result && a.result.path);
    if (answer) $('node-text').focus();
  }

  async move() {
    const to = await askText(t('move.title', { path: this.path }), t('move.label'), this.path,
                             t('move.ok'), t('button.cancel'));
    if (to && to !== this.path) await this.run('move', { from: this.path, to, groups: 'follow' }, () => to);
  }

  async remove() {
    const path = this.path;
    const parent = this.node().parent || this.session.doc.roots()[0];
    const count = this.subtreeSize(path);
    const sure = await ask(t('delete.title', { path }), t('delete.message', { path, count }), [
      { label: t('delete.ok'), value: true, primary: true }, { label: t('button.cancel'), value: false }]);
    if (sure) await this.run('delete', { path, groups: 'follow' }, () => parent);
  }

  // The copied node (of this story or another) below this one, where the
  // operator says.
  async paste() {
    const args = await this.copied.ask(this.session.name, this.path);
    if (args) await this.run('copy', args, (a) => a.result && a.result.path);
  }

  swap(a, b) {
    return this.run('swap', { a, b, groups: 'follow' }, () => null);
  }

  insert(path) {
    return this.run('insert', { path, text: '', groups: 'follow' }, () => path);
  }

  subtreeSize(path) {
    const doc = this.session.doc;
    let count = 0;
    const stack = [path];
    while (stack.length) {
      const node = doc.node(stack.pop());
      if (!node) continue;
      count++;
      stack.push(...node.children);
    }
    return count;
  }

  // The texts whose choice labels the last change renumbered.
  showLabels(answer) {
    const box = $('labels-notice');
    const labels = answer.labels || [];
    box.hidden = labels.length === 0;
    box.textContent = box.hidden ? '' : t('labels_notice', { paths: labels.map((p) => `[${p}]`).join(t('list.separator')) });
  }
}
