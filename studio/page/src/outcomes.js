// The odds of the open story as the server works them out (the same figures
// as `veldrin outcomes --json`, for the document as it stands), asked again
// after every change, kept by path for the panels and the map. Event:
// "updated" once new figures are in.
import { t } from './i18n.js';
import { Refresher } from './refresher.js';

export class Outcomes extends EventTarget {
  constructor(api) {
    super();
    this.api = api;
    this.story = null;
    this.figures = null;  // the answer; null until the first one is in, or when it failed
    this.error = null;    // why the last request failed
    this.nodes = new Map();    // path → {visit, win}
    this.choices = new Map();  // path of a node → its choices, in order
    this.refresher = new Refresher(() => this.ask());
  }

  // Another story: its figures are asked for with the first refresh, once
  // its map is drawn.
  open(story) {
    this.story = story;
    this.figures = null;
    this.error = null;
    this.nodes = new Map();
    this.choices = new Map();
  }

  refresh() {
    this.refresher.refresh();
  }

  async ask() {
    const story = this.story;
    let figures = null;
    try {
      figures = await this.api.get('/api/outcomes', { name: story });
      this.error = null;
    } catch (e) {
      this.error = e.message;
    }
    if (story !== this.story) return;
    this.figures = figures;
    if (!figures) figures = { nodes: [], choices: [] };
    this.nodes = new Map(figures.nodes.map((n) => [n.path, n]));
    this.choices = new Map();
    for (const c of figures.choices) {
      if (!this.choices.has(c.from)) this.choices.set(c.from, []);
      this.choices.get(c.from).push(c);
    }
    this.dispatchEvent(new CustomEvent('updated'));
  }

  node(path) {
    return this.nodes.get(path);
  }

  choicesOf(path) {
    return this.choices.get(path) || [];
  }
}

// A figure with four significant digits and no trailing zeros, as veldrin
// outcomes writes them.
export function figure(x) {
  return String(Number(x.toPrecision(4)));
}

export function percent(chance) {
  return `${figure(chance * 100)}%`;
}

// Whole seconds in hours, minutes and seconds.
export function duration(seconds) {
  const total = Math.round(seconds);
  const h = Math.floor(total / 3600), m = Math.floor(total / 60) % 60, s = total % 60;
  let text = h > 0 ? t('odds.hours', { n: h }) : '';
  if (h > 0 || m > 0) text += t('odds.minutes', { n: m });
  return text + t('odds.seconds', { n: s });
}
