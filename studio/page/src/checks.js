// The checker's diagnostics of the story as it stands (unsaved edits
// included), of the main configuration file and of the story's saved routes,
// asked again after every change. A click on one selects its node, or shows
// its file and line. Events: "select" (detail: path), "flagged" (detail:
// paths with an error or a warning, for the map).
import { t } from './i18n.js';
import { Refresher } from './refresher.js';

export class Checks extends EventTarget {
  constructor(api, list, summary, detail) {
    super();
    this.api = api;
    this.list = list;
    this.summary = summary;
    this.detail = detail;
    this.story = null;
    this.refresher = new Refresher(() => this.ask());
  }

  refresh(story) {
    this.story = story;
    this.refresher.refresh();
  }

  async ask() {
    try {
      this.show(await this.api.get('/api/check', { name: this.story }));
    } catch (e) {
      this.summary.textContent = e.message;
    }
  }

  // Errors first, then warnings, then notes, each in the order of the files.
  show(answer) {
    const rank = { error: 0, warning: 1, note: 2 };
    const all = [...answer.story, ...answer.config, ...answer.routes].map((d, i) => [d, i])
      .sort((a, b) => rank[a[0].severity] - rank[b[0].severity] || a[1] - b[1]).map(([d]) => d);
    const counts = { error: 0, warning: 0, note: 0 };
    for (const d of all) counts[d.severity]++;
    this.summary.textContent = all.length === 0 ? t('checks.clean') : t('checks.summary', counts);
    this.summary.className = counts.error ? 'has-errors' : counts.warning ? 'has-warnings' : 'clean';
    this.list.replaceChildren(...all.map((d) => this.row(d)));
    this.detail.hidden = true;
    const flagged = new Set(all.filter((d) => d.path && d.severity !== 'note').map((d) => d.path));
    this.dispatchEvent(new CustomEvent('flagged', { detail: { paths: flagged } }));
  }

  row(d) {
    const item = document.createElement('li');
    item.className = `diagnostic ${d.severity}`;
    const code = document.createElement('span');
    code.className = 'code';
    code.textContent = d.code;
    const message = document.createElement('span');
    message.className = 'message';
    message.textContent = d.message;
    const where = document.createElement('span');
    where.className = 'where';
    where.textContent = d.path ? `[${d.path}]` : `${baseName(d.file)}:${d.line}`;
    item.append(code, message, where);
    item.tabIndex = 0;
    const open = () => {
      for (const other of this.list.children) other.classList.remove('chosen');
      item.classList.add('chosen');
      if (d.path) this.dispatchEvent(new CustomEvent('select', { detail: { path: d.path } }));
      this.detail.hidden = false;
      this.detail.textContent = t('checks.where', { file: d.file, line: d.line, severity: t(`severity.${d.severity}`),
                                                    code: d.code, message: d.message });
    };
    item.addEventListener('click', open);
    item.addEventListener('keydown', (e) => { if (e.key === 'Enter') open(); });
    return item;
  }
}

function baseName(file) {
  return file.split(/[\\/]/).pop();
}
