// The routes panel: the story's saved routes, each with its run of choices,
// the end it must have and whether it still gets there on the story as it
// stands (unsaved edits included), asked again after every change. A change
// that breaks a route says so at once beside the checks, with a button that
// undoes it. A route selects its node on the map (where it goes otherwise
// than it says), can be deleted, and all of them can be played again through
// the real plugins, each compared with its walk by the server.
// Event: "select" (detail: path).
import { t } from './i18n.js';
import { ask } from './prompts.js';
import { Refresher } from './refresher.js';

const $ = (id) => document.getElementById(id);

export class RoutesPanel extends EventTarget {
  constructor(api, report) {
    super();
    this.api = api;
    this.report = report;
    this.session = null;
    this.routes = [];
    this.broken = null;  // the names of the routes broken at the last answer; null before the first
    this.replayed = new Map();  // name → the verdict of the last replay
    this.refresher = new Refresher(() => this.ask());
    $('routes-replay').addEventListener('click', () => this.replayAll());
  }

  // Another story: its routes are asked for with the first refresh.
  attach(session) {
    this.session = session;
    this.broken = null;
    this.replayed.clear();
    $('routes-notice').hidden = true;
  }

  // After a change of the story or of its routes: the last replay's verdicts
  // are of the story as it was.
  refresh() {
    this.replayed.clear();
    this.refresher.refresh();
  }

  async ask() {
    const session = this.session;
    let answer;
    try {
      answer = await this.api.get('/api/routes', { name: session.name });
    } catch (e) {
      $('routes-file').textContent = e.message;
      return;
    }
    if (session === this.session) this.show(answer);
  }

  show(answer) {
    this.routes = answer.routes;
    const broken = answer.routes.filter((r) => !r.reaches).map((r) => r.name);
    const newly = this.broken === null ? [] : broken.filter((name) => !this.broken.includes(name));
    this.broken = broken;
    // The notice's undo is of the change just made: any later answer takes it away.
    if (newly.length > 0) this.notice(newly);
    else $('routes-notice').hidden = true;
    $('routes-badge').hidden = broken.length === 0;
    $('routes-badge').textContent = `✗${broken.length}`;
    $('routes').replaceChildren(...answer.routes.map((r) => this.row(r)));
    $('routes-empty').hidden = answer.routes.length > 0;
    $('routes-replay').disabled = answer.routes.length === 0;
    $('routes-file').textContent = answer.exists ? t('routes.file', { file: answer.file }) : '';
  }

  // The routes the last change broke, and the undo of that change.
  notice(names) {
    const box = $('routes-notice');
    const text = document.createElement('p');
    text.textContent = t('routes.broken_now', { count: names.length, names: names.join('、') });
    const undo = document.createElement('button');
    undo.type = 'button';
    undo.textContent = t('routes.undo');
    undo.addEventListener('click', async () => {
      box.hidden = true;
      try {
        await this.session.undo();
      } catch (e) {
        this.report(e);
      }
    });
    box.replaceChildren(text, undo);
    box.hidden = false;
  }

  row(route) {
    const item = document.createElement('li');
    item.className = `route ${route.reaches ? 'reaches' : 'broken'}`;
    item.dataset.name = route.name;
    const head = document.createElement('div');
    const name = document.createElement('strong');
    name.textContent = route.name;
    const mark = document.createElement('span');
    mark.className = 'mark';
    mark.textContent = route.reaches ? '✓' : '✗';
    const run = document.createElement('a');
    run.href = '#';
    run.className = 'run';
    run.textContent = t('routes.run', { from: route.from, choices: route.choices.join(' ') || '—',
                                        end: t(`routes.end.${route.end}`, { path: route.path }) });
    run.addEventListener('click', (e) => {
      e.preventDefault();
      this.dispatchEvent(new CustomEvent('select', { detail: { path: route.broke_at || route.path } }));
    });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = t('routes.delete');
    remove.addEventListener('click', () => this.remove(route.name));
    head.append(mark, ' ', name, ' ', run, ' ', remove);
    item.append(head);
    if (route.problem) {
      const problem = document.createElement('p');
      problem.className = 'bad';
      problem.textContent = route.problem;
      item.append(problem);
    }
    const replayed = this.replayed.get(route.name);
    if (replayed) {
      const verdict = document.createElement('p');
      verdict.className = `replayed ${replayed.same ? 'same' : 'bad'}`;
      verdict.textContent = replayed.same ? t('routes.replay_same') : replayed.message;
      item.append(verdict);
    }
    return item;
  }

  async remove(name) {
    const sure = await ask(t('routes.delete_title', { name }), t('routes.delete_message', { name }), [
      { label: t('routes.delete'), value: true, primary: true }, { label: t('button.cancel'), value: false }]);
    if (!sure) return;
    try {
      await this.api.post('/api/routes/delete', { story: this.session.name, name });
    } catch (e) {
      this.report(e);
    }
    this.refresher.run();
  }

  // Every route played through the real plugins, one after the other, on
  // the story as it stands; the server compares what they sent with the walk.
  async replayAll() {
    const session = this.session;
    for (const flush of session.beforeChange) flush();
    await session.enqueue(() => {});  // the document as the operator last typed it
    $('routes-replay').disabled = true;
    $('routes-replay-result').textContent = t('routes.replaying');
    this.replayed.clear();
    try {
      for (const route of this.routes) {
        this.replayed.set(route.name, await this.replay(session.name, route));
        if (session !== this.session) return;
        $('routes').replaceChildren(...this.routes.map((r) => this.row(r)));
      }
    } catch (e) {
      this.report(e);
    } finally {
      $('routes-replay').disabled = this.routes.length === 0;
    }
    const differ = [...this.replayed.values()].filter((v) => !v.same).length;
    $('routes-replay-result').textContent = differ ? t('routes.replay_differ', { count: differ })
      : t('routes.replay_all_same', { count: this.replayed.size });
  }

  async replay(story, route) {
    const start = await this.api.post('/api/play/start', { story, from: route.from === '1' ? null : route.from, pause: false });
    const played = [start.events];
    let alive = start.alive;
    for (const line of route.lines) {
      if (!alive) break;
      const answer = await this.api.post('/api/play/send', { session: start.session, line });
      played.push(answer.events);
      alive = answer.alive;
    }
    if (alive) await this.api.post('/api/play/stop', { session: start.session }).catch(() => {});
    return this.api.post('/api/routes/compare', { story, name: route.name, played });
  }
}
