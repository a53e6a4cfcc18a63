// The history of the open story: its versions (the document as it stands,
// the file on disk, the backups the saves left and the snapshots the
// operator named) with their time and size; a snapshot made; two versions
// compared node by node, the characters that went struck out and those
// that came underlined, as the server compared them; a version restored
// whole, or one node's text or subtree of it, each one edit of the document
// that undo takes back. Events: "select" (detail: path) for a node of the
// document.
import { button, cell } from './elements.js';
import { GroupsNotice } from './groups_notice.js';
import { t } from './i18n.js';
import { ask, askText } from './prompts.js';

const $ = (id) => document.getElementById(id);
const kDocument = 'document';

export class History extends EventTarget {
  constructor(api, report) {
    super();
    this.api = api;
    this.report = report;
    this.session = null;
    this.versions = [];
    this.compared = null;  // {a, b} of the comparison shown
    this.notice = new GroupsNotice($('history-groups'), report);
    $('history-snapshot').addEventListener('click', () => this.snapshot());
    $('history-compare').addEventListener('click', () => this.compare($('history-a').value, $('history-b').value));
    $('history-diff').addEventListener('click', (e) => {
      const item = e.target.closest('li[data-node]');
      if (item && !e.target.closest('button')) this.dispatchEvent(new CustomEvent('select', { detail: { path: item.dataset.node } }));
    });
  }

  attach(session) {
    this.session = session;
    this.versions = [];
    this.compared = null;
    this.notice.attach(session);
    $('history-diff').replaceChildren();
    $('history-summary').textContent = '';
    // While shown, the versions (the document's size) and a comparison
    // follow every change and save.
    const follow = () => { if (this.visible()) this.refresh(); };
    for (const event of ['changed', 'loaded', 'saved']) session.addEventListener(event, follow);
  }

  visible() {
    return !$('history-panel').hidden;
  }

  // The versions as the server has them now, and the comparison shown
  // asked again.
  async refresh() {
    if (!this.session) return;
    try {
      this.show((await this.api.get('/api/history', { name: this.session.name })).versions);
    } catch (e) {
      this.report(e);
      return;
    }
    if (this.compared && [this.compared.a, this.compared.b].every((id) => this.versions.some((v) => v.id === id)))
      await this.compare(this.compared.a, this.compared.b);
  }

  show(versions) {
    this.versions = versions;
    $('history-versions').replaceChildren(...versions.map((v) => this.versionRow(v)));
    $('history-none').hidden = versions.some((v) => v.kind === 'backup' || v.kind === 'snapshot');
    for (const [select, fallback] of [[$('history-a'), this.defaultA()], [$('history-b'), kDocument]]) {
      const chosen = versions.some((v) => v.id === select.value) ? select.value : fallback;
      select.replaceChildren(...versions.map((v) => new Option(this.label(v), v.id)));
      select.value = chosen;
    }
  }

  // The version to compare the document with first: the newest kept one,
  // or the file on disk.
  defaultA() {
    const kept = this.versions.find((v) => v.kind === 'backup' || v.kind === 'snapshot');
    return kept ? kept.id : 'disk';
  }

  label(version) {
    const kind = t(`history.kind.${version.kind}`, { name: version.name });
    return version.made_at ? `${kind} ${version.made_at}` : kind;
  }

  versionRow(version) {
    const row = document.createElement('tr');
    row.dataset.version = version.id;
    const actions = [button(t('history.compare_with'), () => this.compare(version.id, kDocument),
                            version.id === kDocument)];
    if (version.id !== kDocument) actions.push(button(t('history.restore'), () => this.restore(version)));
    const name = cell(t(`history.kind.${version.kind}`, { name: version.name }));
    if (version.made_at) {
      const time = document.createElement('div');
      time.className = 'quiet';
      time.textContent = version.made_at;
      name.append(time);
    }
    row.append(name, cell(t('history.size', { size: version.size })), cell(...actions));
    return row;
  }

  async snapshot() {
    const name = await askText(t('history.snapshot_title'), t('history.snapshot_label'), '',
                               t('history.snapshot_ok'), t('button.cancel'));
    if (!name || !this.session) return;
    try {
      const answer = await this.api.post('/api/history/snapshot', { story: this.session.name, name });
      this.show(answer.versions);
      $('history-summary').textContent = t('history.snapshot_made', { name: answer.snapshot.name });
    } catch (e) {
      this.report(e);
    }
  }

  async compare(a, b) {
    if (!this.session) return;
    $('history-a').value = a;
    $('history-b').value = b;
    try {
      const answer = await this.api.get('/api/history/compare', { name: this.session.name, a, b });
      this.compared = { a, b };
      this.showComparison(answer);
    } catch (e) {
      this.report(e);
    }
  }

  // The entries of a comparison; when one side is the document, the other
  // side's nodes can be brought back into it.
  showComparison(c) {
    const from = c.b === kDocument ? c.a : c.a === kDocument ? c.b : null;
    const side = c.b === kDocument ? 'a' : 'b';  // where the restorable version's paths are
    const items = [];
    const entry = (kind, node, caption, pieces, restorable) => {
      const li = document.createElement('li');
      li.className = `history-${kind}`;
      if (node) li.dataset.node = node;
      const head = document.createElement('div');
      const tag = document.createElement('span');
      tag.className = 'history-kind';
      tag.textContent = t(`history.${kind}`);
      head.append(tag, ' ', caption);
      li.append(head);
      if (pieces) li.append(marked(pieces));
      if (from && restorable) li.append(restorable);
      items.push(li);
    };
    const texts = (version, path) => [
      button(t('history.restore_text'), () => this.restoreNode(version, path, false)),
      button(t('history.restore_subtree'), () => this.restoreNode(version, path, true))];
    const actions = (...buttons) => {
      const div = document.createElement('div');
      div.className = 'history-actions';
      div.append(...buttons);
      return div;
    };
    const rootTexts = () => actions(button(t('history.restore_root'), () => this.restoreNode(from, '1', false)));
    for (const key of ['start', 'ending'])
      if (c[key]) entry('changed', null, t(`history.${key}`), c[key], rootTexts());
    const inDocument = (node) => (from ? node[side === 'a' ? 'b' : 'a'] : null);
    for (const x of c.changed)
      entry('changed', inDocument(x), x.a === x.b ? `[${x.b}]` : `[${x.a}] → [${x.b}]`, x.text, actions(...texts(from, x[side])));
    for (const m of c.moved)
      entry('moved', inDocument(m), t('history.moved_text', m), null,
            actions(button(t('history.restore_subtree'), () => this.restoreNode(from, m[side], true))));
    // A node of one side alone: only the version's can come back.
    for (const [kind, nodes, own] of [['removed', c.removed, 'a'], ['added', c.added, 'b']])
      for (const n of nodes)
        entry(kind, own === side || !from ? null : n.path, `[${n.path}] ${n.text}`, null,
              own === side ? actions(button(t('history.restore_node'), () => this.restoreNode(from, n.path, false)),
                                     button(t('history.restore_subtree'), () => this.restoreNode(from, n.path, true)))
                           : null);
    $('history-diff').replaceChildren(...items);
    $('history-summary').textContent = c.same ? t('history.same')
      : t('history.summary', { added: c.added.length, removed: c.removed.length, moved: c.moved.length,
                               changed: c.changed.length + (c.start ? 1 : 0) + (c.ending ? 1 : 0) })
        + (from ? '' : `\n${t('history.restore_hint')}`);
  }

  async restore(version) {
    const sure = await ask(t('history.restore_title'), t('history.restore_message', { version: this.label(version) }), [
      { label: t('history.restore_ok'), value: true }, { label: t('button.cancel'), value: false, primary: true }]);
    if (sure) await this.run({ version: version.id });
  }

  restoreNode(version, path, subtree) {
    return this.run({ version, path, subtree });
  }

  // One restore, an edit of the document: its groups shown, its node selected.
  async run(body) {
    try {
      const answer = await this.session.change('/api/history/restore', { groups: 'follow', ...body });
      this.notice.show(answer);
      if (answer.result && answer.result.path)
        this.dispatchEvent(new CustomEvent('select', { detail: { path: answer.result.path } }));
    } catch (e) {
      this.report(e);
    }
  }
}

// A text as its pieces: kept, <del> what went, <ins> what came.
function marked(pieces) {
  const p = document.createElement('p');
  p.className = 'history-text';
  for (const [kind, text] of pieces) {
    const part = kind === '=' ? document.createElement('span') : document.createElement(kind === '-' ? 'del' : 'ins');
    part.textContent = text;
    p.append(part);
  }
  return p;
}
