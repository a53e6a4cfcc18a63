// The page's shell: the story chooser and toolbar (save, undo, redo, the
// unsaved marker, the language), the keys, the prompts that keep work (the
// draft of an earlier run, the file changed on disk), and the wiring of the
// panels: the map with its search and its odds layer, the node panel with
// the node's odds, the checks, the playtest, the story's odds, the routes,
// the groups, find-and-replace and the history.
import { Api, ApiError } from './api.js';
import { Checks } from './checks.js';
import { Groups } from './groups.js';
import { History } from './history.js';
import { Library } from './library.js';
import { applyTexts, language, setLanguage, t } from './i18n.js';
import { MapView } from './map_view.js';
import { NodeOdds } from './node_odds.js';
import { NodePanel } from './node_panel.js';
import { Outline } from './outline.js';
import { OddsLayer } from './odds_layer.js';
import { OddsPanel } from './odds_panel.js';
import { Outcomes } from './outcomes.js';
import { Playtest } from './playtest.js';
import { ask } from './prompts.js';
import { Replace } from './replace.js';
import { RoutesPanel } from './routes.js';
import { Search } from './search.js';
import { Session } from './session.js';

const $ = (id) => document.getElementById(id);

export class App {
  constructor() {
    this.api = new Api(language());
    this.listAsked = 0;  // how many times the story list was asked for (reopenList)
    this.session = null;
    this.selected = null;
    this.map = new MapView($('map'));
    this.outline = new Outline($('outline'));
    this.search = new Search($('search'), $('search-count'), this.map);
    this.checks = new Checks(this.api, $('checks'), $('checks-summary'), $('check-detail'));
    this.groups = new Groups(this.api, (e) => this.report(e));
    this.library = new Library(this.api, (e) => this.report(e));
    this.library.addEventListener('open', (e) => this.reopenList(e.detail.name));
    this.library.addEventListener('changed', () => this.reopenList(this.session && this.session.name));
    this.library.addEventListener('renamed', (e) => {
      if (this.session && this.session.name === e.detail.from) this.reopenList(e.detail.to);
    });
    // A change of the main configuration file is checked at once.
    this.groups.addEventListener('changed', () => { if (this.session) this.checks.refresh(this.session.name); });
    this.history = new History(this.api, (e) => this.report(e));
    this.history.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.nodePanel = new NodePanel((e) => this.report(e));
    this.playtest = new Playtest(this.api, (e) => this.report(e));
    this.outcomes = new Outcomes(this.api);
    this.oddsPanel = new OddsPanel(this.outcomes);
    this.nodeOdds = new NodeOdds(this.outcomes);
    this.oddsLayer = new OddsLayer(this.map, this.outcomes);
    this.routes = new RoutesPanel(this.api, (e) => this.report(e));
    this.oddsPanel.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.routes.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.playtest.addEventListener('route', () => this.routes.refresh());
    this.replace = new Replace(this.api);
    this.replace.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.replace.addEventListener('open', (e) => this.open(e.detail.story, e.detail.path));
    const select = (e) => this.select(e.detail.path, false);
    this.map.addEventListener('select', select);
    this.outline.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.checks.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.checks.addEventListener('flagged', (e) => this.map.setFlagged(e.detail.paths));
    this.groups.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.search.addEventListener('jump', (e) => this.select(e.detail.path, true));
    this.nodePanel.addEventListener('select', (e) => this.select(e.detail.path, false));
    this.nodePanel.addEventListener('playtest', (e) => { this.showTab('play'); this.playtest.start(e.detail.path); });
    // The map follows the playtest: the node its group stands on is selected.
    this.playtest.addEventListener('at', (e) => this.select(e.detail.path, true));
    this.playtest.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.listen();
    applyTexts(document);
  }

  async start() {
    let answer;
    try {
      answer = await this.api.get('/api/stories');
    } catch (e) {
      this.report(e);
      return;
    }
    if (answer.recovered.length)
      await ask(t('recovered.title'), answer.recovered.join('\n\n'), [{ label: t('button.ok'), value: true, primary: true }]);
    const chooser = $('story');
    chooser.replaceChildren(...answer.stories.map((s) => new Option(s.name, s.name)));
    this.showDrafts(answer.stories.filter((s) => s.draft).map((s) => s.name));
    $('no-stories').hidden = answer.stories.length > 0;
    const wanted = new URLSearchParams(location.hash.slice(1));
    const name = answer.stories.some((s) => s.name === wanted.get('story')) ? wanted.get('story')
      : answer.stories.length ? answer.stories[0].name : null;
    if (name) await this.open(name, wanted.get('node'));
  }

  // The story list as the server now has it, and `name` open in it (the
  // first story when that is gone). Of calls that overlap (a library
  // operation that changed the list and opens a new story), the last asked
  // is the one that counts.
  async reopenList(name) {
    const asked = ++this.listAsked;
    let answer;
    try {
      answer = await this.api.get('/api/stories');
    } catch (e) {
      this.report(e);
      return;
    }
    if (asked !== this.listAsked) return;
    const names = answer.stories.map((s) => s.name);
    $('story').replaceChildren(...names.map((n) => new Option(n, n)));
    $('no-stories').hidden = names.length > 0;
    const wanted = names.includes(name) ? name : names[0];
    if (wanted && (!this.session || this.session.name !== wanted)) await this.open(wanted, null);
    else if (wanted) $('story').value = wanted;
  }

  async open(name, node) {
    this.nodePanel.flush();
    this.status('');
    $('story').value = name;
    const session = new Session(this.api, name);
    try {
      await session.open();
    } catch (e) {
      this.report(e);
      return;
    }
    this.session = session;
    this.nodePanel.attach(session);
    this.playtest.attach(session);
    this.outcomes.open(name);
    this.routes.attach(session);
    this.replace.attach(session);
    this.history.attach(session);
    session.addEventListener('loaded', () => this.loaded(true));
    session.addEventListener('changed', (e) => this.changed(e.detail));
    session.addEventListener('saved', (e) => this.saved(e.detail.answer));
    this.loaded(false);
    this.select(session.doc.nodes.has(node) ? node : session.doc.roots()[0], Boolean(node));
    this.groups.refresh(name);
    if (this.history.visible()) this.history.refresh();
    if (session.doc.draft) await this.offerDraft(session.doc.draft);
    const banner = $('drafts');
    for (const link of banner.querySelectorAll('a')) if (link.textContent === name && !session.doc.draft) link.remove();
    if (!banner.querySelector('a')) banner.hidden = true;
  }

  // The stories with a draft of an earlier run waiting, each a link that
  // opens it (where the draft is offered).
  showDrafts(names) {
    const banner = $('drafts');
    banner.replaceChildren();
    banner.hidden = names.length === 0;
    if (banner.hidden) return;
    banner.append(t('drafts.waiting'));
    for (const name of names) {
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.addEventListener('click', (e) => {
        e.preventDefault();
        this.open(name, null);
      });
      banner.append(' ', link);
    }
  }

  loaded(again) {
    const doc = this.session.doc;
    this.map.setDoc(doc, again);
    this.outline.setDoc(doc);
    this.search.setDoc(doc);
    $('readonly').hidden = doc.readonly === null;
    $('readonly').textContent = doc.readonly === null ? '' : t('readonly', { reason: doc.readonly });
    if (again) this.select(doc.nodes.has(this.selected) ? this.selected : doc.roots()[0], false);
    this.afterChange();
  }

  changed({ answer, reshaped }) {
    this.status('');  // what the last refusal said is past
    // A selected node that went away (deleted, moved, undone) leaves the
    // selection on its nearest remaining ancestor.
    const kept = this.map.update(answer.changed.map((n) => n.path), reshaped, this.selected);
    if (reshaped || answer.changed.length) this.outline.setDoc(this.session.doc);
    this.search.run();
    if (this.selected && !this.session.doc.nodes.has(this.selected)) this.select(kept || this.session.doc.roots()[0], false);
    else this.nodePanel.show(this.selected);
    this.nodeOdds.show(this.selected);
    if (!$('groups-panel').hidden) this.groups.refresh();  // whether each progress is still a node
    this.afterChange();
  }

  afterChange() {
    const doc = this.session.doc;
    $('undo').disabled = !doc.canUndo || doc.readonly !== null;
    $('redo').disabled = !doc.canRedo || doc.readonly !== null;
    $('save').disabled = doc.readonly !== null;
    this.showDirty();
    // The odds first: the checks of a large story take longest.
    this.outcomes.refresh();
    this.routes.refresh();
    this.checks.refresh(doc.name);
  }

  saved(answer) {
    this.showDirty();
    const unwritten = [...answer.not_written.map((g) => g.message), answer.routes_not_written].filter(Boolean);
    if (unwritten.length) this.status(unwritten.join('\n'), true);
    else this.status(t('saved', { backup: answer.backup || '—' }));
    this.groups.refresh();
  }

  showDirty() {
    const dirty = this.session.doc.dirty;
    $('unsaved').hidden = !dirty;
    document.title = `${dirty ? '● ' : ''}${this.session.name} — ${t('title')}`;
  }

  select(path, center) {
    if (!path || !this.session) return;
    this.selected = path;
    this.map.select(path, center);
    this.outline.select(path);
    const node = this.session.doc.node(path);
    if (node) $('map-selected').textContent = t('map.selected', { path, kind: t(`kind.${node.kind}`),
                                                                    opening: Array.from(this.session.doc.shownText(node)).slice(0, 40).join('') });
    this.nodePanel.show(path);
    this.nodeOdds.show(path);
    history.replaceState(null, '', `#${new URLSearchParams({ story: this.session.name, node: path })}`);
  }

  async offerDraft(draft) {
    const message = t('draft.message', { saved_at: draft.saved_at }) + (draft.file_changed ? `\n\n${t('draft.file_changed')}` : '');
    const choice = await ask(t('draft.title'), message, [
      { label: t('draft.restore'), value: 'restore', primary: true },
      { label: t('draft.discard'), value: 'discard' }]);
    if (choice) await this.session.draft(choice).catch((e) => this.report(e));
  }

  async save(overwrite = false) {
    if (!this.session || this.session.doc.readonly !== null) return;
    try {
      await this.session.save(overwrite);
    } catch (e) {
      if (e instanceof ApiError && e.code === 'changed_on_disk') await this.conflict(e.message);
      else this.report(e);
    }
  }

  // The file changed on disk since it was loaded or saved: the operator
  // chooses whose version stays.
  async conflict(message) {
    let differs = '';
    try {
      const disk = await this.api.get('/api/disk', { name: this.session.name });
      const list = (key) => (disk[key].length ? `\n${t(`conflict.${key}`)}${disk[key].map((p) => `[${p}]`).join(' ')}` : '');
      differs = list('added') + list('removed') + list('changed') +
        (disk.moved.length ? `\n${t('conflict.moved')}${disk.moved.map((m) => `[${m.a}] → [${m.b}]`).join(' ')}` : '');
    } catch (e) {
      differs = `\n${e.message}`;
    }
    // The safe answer has the focus: nothing is overwritten by a stray Enter.
    const choice = await ask(t('conflict.title'), `${message}\n${t('conflict.differs')}${differs}\n\n${t('conflict.message')}`, [
      { label: t('conflict.reload'), value: 'reload' },
      { label: t('conflict.keep'), value: 'keep' },
      { label: t('button.cancel'), value: 'cancel', primary: true }]);
    if (choice === 'keep') await this.save(true);
    else if (choice === 'reload') await this.session.reload().catch((e) => this.report(e));
  }

  async undoRedo(step) {
    if (!this.session) return;
    try {
      await (step === 'undo' ? this.session.undo() : this.session.redo());
    } catch (e) {
      this.report(e);
    }
  }

  showTab(name) {
    for (const tab of document.querySelectorAll('[role=tab]')) {
      const on = tab.dataset.tab === name;
      tab.setAttribute('aria-selected', String(on));
      $(`${tab.dataset.tab}-panel`).hidden = !on;
    }
    if (name === 'history') this.history.refresh();
  }

  report(e) {
    this.status(e.code === 'stale' ? t('error.stale') : e.message, true);
  }

  status(text, bad = false) {
    const line = $('status');
    line.textContent = text;
    line.classList.toggle('bad', bad);
  }

  listen() {
    $('story').addEventListener('change', (e) => this.open(e.target.value, null));
    $('save').addEventListener('click', () => this.save());
    $('undo').addEventListener('click', () => this.undoRedo('undo'));
    $('redo').addEventListener('click', () => this.undoRedo('redo'));
    $('language').addEventListener('click', () => this.switchLanguage());
    for (const tab of document.querySelectorAll('[role=tab]'))
      tab.addEventListener('click', () => this.showTab(tab.dataset.tab));
    $('play-here').addEventListener('click', () => this.playtest.start(this.selected));
    document.addEventListener('keydown', (e) => this.onKey(e));
    window.addEventListener('beforeunload', (e) => {
      if (!this.session || !this.nodePanel.unsent()) return;
      e.preventDefault();
      e.returnValue = '';
    });
    window.addEventListener('pagehide', () => { if (this.session) this.nodePanel.flushOnLeaving(); });
  }

  // Ctrl+S saves; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo the
  // document's changes, also in the story's text fields (never while an
  // input method composes, nor in the other inputs, which keep their own).
  onKey(e) {
    if (e.isComposing || e.keyCode === 229 || !(e.ctrlKey || e.metaKey) || e.altKey) return;
    const key = e.key.toLowerCase();
    if (key === 's') {
      e.preventDefault();
      this.save();
      return;
    }
    const target = e.target;
    const ownInput = target.matches && target.matches('input, select, dialog *');
    if (ownInput || (target.tagName === 'TEXTAREA' && !target.closest('#node-panel'))) return;
    if (key === 'z' || key === 'y') {
      e.preventDefault();
      this.undoRedo(key === 'y' || e.shiftKey ? 'redo' : 'undo');
    }
  }

  async switchLanguage() {
    setLanguage(language() === 'zh' ? 'en' : 'zh');
    this.api.lang = language();
    applyTexts(document);
    if (!this.session) return;
    this.showDirty();
    this.status('');
    this.nodePanel.show(this.selected);
    this.nodePanel.recount();
    this.search.run();
    this.replace.render();
    this.checks.refresh(this.session.name);
    this.groups.refresh();
    this.oddsPanel.show();
    this.nodeOdds.show(this.selected);
    this.oddsLayer.show();
    this.routes.refresh();
    if (this.history.visible()) this.history.refresh();
  }
}
