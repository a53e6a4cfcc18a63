// The odds panel: the story's figures for a group that takes any choice 1-9
// with equal chance (per run, over a whole game, the least playing time),
// its most likely endings and deaths and its five deadliest choices, each a
// link that selects its node. Shown anew whenever the figures are.
// Event: "select" (detail: path).
import { t } from './i18n.js';
import { duration, figure, percent } from './outcomes.js';

const $ = (id) => document.getElementById(id);
const kListed = 10;  // endings and deaths shown, the most likely first

export class OddsPanel extends EventTarget {
  constructor(outcomes) {
    super();
    this.outcomes = outcomes;
    outcomes.addEventListener('updated', () => this.show());
  }

  show() {
    const o = this.outcomes.figures;
    $('odds-waiting').hidden = o !== null;
    $('odds-waiting').textContent = this.outcomes.error || t('odds.waiting');
    $('odds-body').hidden = o === null;
    if (o === null) return;
    const rows = [];
    if (!o.run_ends) {
      rows.push([t('odds.no_run'), '']);
    } else {
      rows.push([t('odds.win_per_run'), percent(o.win_per_run)], [t('odds.death_per_run'), percent(o.death_per_run)],
                [t('odds.steps_per_run'), figure(o.expected_steps_per_run)]);
      if (o.expected_deaths_before_win === null) rows.push([t('odds.no_win'), '']);
      else rows.push([t('odds.deaths_before_win'), figure(o.expected_deaths_before_win)],
                     [t('odds.steps_to_win'), figure(o.expected_steps_to_win)],
                     [t('odds.least_time'), duration(o.least_seconds_to_win)]);
    }
    $('odds-figures').replaceChildren(...rows.map(([name, value]) => {
      const row = document.createElement('tr');
      const cells = [document.createElement('th'), document.createElement('td')];
      cells[0].textContent = name;
      cells[1].textContent = value;
      row.append(...cells);
      return row;
    }));
    this.ends('odds-endings', o.endings);
    this.ends('odds-deaths', o.deaths);
    $('odds-deadliest').replaceChildren(...o.deadliest.map((c) =>
      this.item(c.to, t('odds.deadly', { chance: percent(c.taken_then_death), from: c.from, choice: c.choice,
                                         to: c.to, death: percent(c.death) }))));
    $('odds-deadliest-none').hidden = o.deadliest.length > 0;
  }

  ends(id, list) {
    const sorted = [...list].sort((a, b) => b.probability - a.probability);
    const items = sorted.slice(0, kListed).map((e) => this.item(e.path, `${percent(e.probability)}  [${e.path}]`));
    if (sorted.length > kListed) {
      const more = document.createElement('li');
      more.className = 'quiet';
      more.textContent = t('odds.more', { n: sorted.length - kListed });
      items.push(more);
    }
    if (items.length === 0) {
      const none = document.createElement('li');
      none.className = 'quiet';
      none.textContent = t('odds.none');
      items.push(none);
    }
    $(id).replaceChildren(...items);
  }

  item(path, text) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = '#';
    link.textContent = text;
    link.dataset.path = path;
    link.addEventListener('click', (e) => {
      e.preventDefault();
      this.dispatchEvent(new CustomEvent('select', { detail: { path } }));
    });
    item.append(link);
    return item;
  }
}
