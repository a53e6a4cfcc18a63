// The playtest pane: the story played by the real plugin libraries in a
// process of the server's, from the start or from a node, as a chat: the
// operator's lines, the plugins' replies and what the step plugin posted into
// the group (the death notices), each with the node it came from. After an
// edit, the same choices can be played again on the story as it now stands,
// also while a playtest runs, and the run played can be saved as a route.
// Events: "select" (detail: path) for a node named in the chat, "at" (detail:
// path) where the playtest's group stands, "route" (detail: the route saved).
import { t } from './i18n.js';
import { askText } from './prompts.js';

const $ = (id) => document.getElementById(id);

export class Playtest extends EventTarget {
  constructor(api, report) {
    super();
    this.api = api;
    this.session = null;  // the open story's: typing is sent before a playtest starts
    this.report = report;
    this.id = null;
    this.from = null;
    this.lines = [];
    $('play-start').addEventListener('click', () => this.start(null));
    $('play-replay').addEventListener('click', () => this.replay());
    $('play-stop').addEventListener('click', () => this.stop());
    $('play-save-route').addEventListener('click', () => this.saveRoute());
    $('play-form').addEventListener('submit', (e) => {
      e.preventDefault();
      const input = $('play-line');
      const line = input.value.trim();
      if (line) this.send(line).then(() => { input.value = ''; });
    });
    this.showState(false);
  }

  attach(session) {
    this.stop();
    this.session = session;
    this.lines = [];
    this.showState(false);
  }

  // From the node at `from`, or from the start: the root is the start, and a
  // section without a text is nowhere a group can stand.
  async start(from) {
    const node = from && this.session.doc.node(from);
    if (!node || node.kind === 'root') from = null;
    await this.stop();
    for (const flush of this.session.beforeChange) flush();
    await this.session.enqueue(() => {});  // the document as the operator last typed it
    $('play-log').replaceChildren();
    this.revision = this.session.doc.revision;  // what a route saved from this playtest was played on
    this.from = from;
    this.lines = [];
    this.say('note', from ? t('play.from', { path: from }) : t('play.from_start'));
    try {
      const answer = await this.api.post('/api/play/start', { story: this.session.name, from, pause: $('play-pause').checked });
      this.id = answer.session;
      this.show(answer.events);
      this.showState(true);
      if (answer.alive === false) this.ended();
      else $('play-line').focus();
    } catch (e) {
      this.report(e);
    }
  }

  async send(line) {
    if (!this.id) return;
    this.say('mine', line);
    this.lines.push(line);
    $('play-replay').disabled = false;
    $('play-save-route').disabled = false;
    try {
      const answer = await this.api.post('/api/play/send', { session: this.id, line });
      this.show(answer.events);
      if (!answer.alive) this.ended();
    } catch (e) {
      this.report(e);
      this.ended();
    }
  }

  async replay() {
    const lines = this.lines;
    await this.start(this.from);
    for (const line of lines) {
      if (!this.id) break;
      await this.send(line);
    }
  }

  // The run played (the last one, when a death began another) as a route
  // of the story, under a name the operator gives it.
  async saveRoute() {
    const name = await askText(t('route_save.title'), t('route_save.label'), '', t('route_save.ok'), t('button.cancel'));
    if (!name) return;
    try {
      const route = await this.api.post('/api/routes/add', { story: this.session.name, revision: this.revision, name,
                                                             from: this.from, lines: this.lines });
      this.say('note', t('route_save.saved', { name: route.name, end: t(`routes.end.${route.end}`, { path: route.path }) }));
      this.dispatchEvent(new CustomEvent('route', { detail: route }));
    } catch (e) {
      this.report(e);
    }
  }

  async stop() {
    if (!this.id) return;
    const id = this.id;
    this.ended();
    await this.api.post('/api/play/stop', { session: id }).catch(() => {});
  }

  ended() {
    if (this.id) this.say('note', t('play.ended'));
    this.id = null;
    this.showState(false);
  }

  showState(running) {
    $('play-line').disabled = !running;
    $('play-send').disabled = !running;
    $('play-stop').disabled = !running;
    $('play-replay').disabled = this.lines.length === 0;
    $('play-save-route').disabled = this.lines.length === 0;
  }

  show(events) {
    for (const event of events) {
      if (event.type === 'at') {
        if (event.node) this.dispatchEvent(new CustomEvent('at', { detail: { path: event.node } }));
      } else {
        this.say(event.type, event.text, event.node);
      }
    }
  }

  // kind: "mine", "reply", "post", "error" or "note"; `node`: the path of
  // the node the text came from, a link that selects it.
  say(kind, text, node = null) {
    const bubble = document.createElement('div');
    bubble.className = `bubble ${kind}`;
    if (node) {
      const link = document.createElement('a');
      link.href = '#';
      link.className = 'node-tag';
      link.textContent = `[${node}]`;
      link.title = t('play.node_title', { path: node });
      link.addEventListener('click', (e) => {
        e.preventDefault();
        this.dispatchEvent(new CustomEvent('select', { detail: { path: node } }));
      });
      bubble.append(link);
    }
    if (kind === 'post') {
      const tag = document.createElement('span');
      tag.className = 'tag';
      tag.textContent = t('play.post');
      bubble.append(tag);
    }
    const body = document.createElement('span');
    body.textContent = text;
    bubble.append(body);
    $('play-log').append(bubble);
    bubble.scrollIntoView({ block: 'end' });
  }
}
