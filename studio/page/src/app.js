// The page's shell: the story chooser and toolbar (save, undo, redo, the
// unsaved marker, the language), the keys, the prompts that keep work (the
// draft of an earlier run, the file changed on disk), and the wiring of the
// panels: the map with its search and its odds layer, the node panel with
// the node's odds, the checks, the playtest, the story's odds, the routes
// and the groups.
import { Api, ApiError } from './api.js';
import { Checks } from './checks.js';
import { Groups } from './groups.js';
import { applyTexts, language, setLanguage, t } from './i18n.js';
import { MapView } from './map_view.js';
import { NodeOdds } from './node_odds.js';
import { NodePanel } from './node_panel.js';
import { OddsLayer } from './odds_layer.js';
import { OddsPanel } from './odds_panel.js';
import { Outcomes } from './outcomes.js';
import { Playtest } from './playtest.js';
import { ask } from './prompts.js';
import { RoutesPanel } from './routes.js';
import { Search } from './search.js';
import { Session } from './session.js';

const $ = (id) => document.getElementById(id);

export class App {
  constructor() {
    this.api = new Api(language());
    this.session = null;
    this.selected = null;
    this.map = new MapView($('map'));
    this.search = new Search($('search'), $('search-count'), this.map);
    this.checks = new Checks(this.api, $('checks'), $('checks-summary'), $('check-detail'));
    this.groups = new Groups(this.api, (e) => this.report(e));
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
    const select = (e) => this.select(e.detail.path, false);
    this.map.addEventListener('select', select);
    this.checks.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.checks.addEventListener('flagged', (e) => this.map.setFlagged(e.detail.paths));
    this.groups.addEventListener('select', (e) => this.select(e.detail.path, true));
    this.search.addEventListener('jump', (e) => this.select(e.detail.path, true));
    this.nodePanel.addEventListener('select', (e) => this.select(e.detail.path, false));
    this.nodePanel.addEventListener('playtest', (e) => { this.showTab('play'); this.playtest.start(e.detail.path); });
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
    $('no-stories').hidden = answer.stories.length > 0;
    const wanted = new URLSearchParams(location.hash.slice(1));
    const name = answer.stories.some((s) => s.name === wanted.get('story')) ? wanted.get('story')
      : answer.stories.length ? answer.stories[0].name : null;
    if (name) await this.open(name, wanted.get('node'));
  }

  async open(name, node) {
    this.nodePanel.flush();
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
    session.addEventListener('loaded', () => this.loaded(true));
    session.addEventListener('changed', (e) => this.changed(e.detail));
    session.addEventListener('saved', (e) => this.saved(e.detail.answer));
    this.loaded(false);
    this.select(session.doc.nodes.has(node) ? node : session.doc.roots()[0], Boolean(node));
    this.groups.refresh(name);
    if (session.doc.draft) await this.offerDraft(session.doc.draft);
  }

  loaded(again) {
    const doc = this.session.doc;
    this.map.setDoc(doc, again);
    this.search.setDoc(doc);
    $('readonly').hidden = doc.readonly === null;
    $('readonly').textContent = doc.readonly === null ? '' : t('readonly', { reason: doc.readonly });
    if (again) this.select(doc.nodes.has(this.selected) ? this.selected : doc.roots()[0], false);
    this.afterChange();
  }

  changed({ answer, reshaped }) {
    // A selected node that went away (deleted, moved, undone) leaves the
    // selection on its nearest remaining ancestor.
    const kept = this.map.update(answer.changed.map((n) => n.path), reshaped, this.selected);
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
    const choice = await ask(t('conflict.title'), `${message}\n\n${t('conflict.message')}`, [
      { label: t('conflict.reload'), value: 'reload' },
      { label: t('conflict.keep'), value: 'keep', primary: true },
      { label: t('button.cancel'), value: 'cancel' }]);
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
    this.nodePanel.show(this.selected);
    this.search.run();
    this.checks.refresh(this.session.name);
    this.groups.refresh();
    this.oddsPanel.show();
    this.nodeOdds.show(this.selected);
    this.oddsLayer.show();
    this.routes.refresh();
  }
}
