// The odds of the selected node, below the node panel: the chance that a run
// of a random group comes to it and the chance of a win from it, and for each
// of its choices the chance that a run takes it and the chance of a death
// after it. Shown again for a new node, a change and new figures.
import { t } from './i18n.js';
import { percent } from './outcomes.js';

const $ = (id) => document.getElementById(id);

export class NodeOdds {
  constructor(outcomes) {
    this.outcomes = outcomes;
    this.path = null;
    outcomes.addEventListener('updated', () => this.show(this.path));
  }

  show(path) {
    this.path = path;
    const figures = this.outcomes.figures;
    $('node-odds').hidden = figures === null || !path;
    if ($('node-odds').hidden) return;
    const node = this.outcomes.node(path);
    $('node-odds-figures').textContent = node
      ? t('node_odds.figures', { visit: percent(node.visit), win: percent(node.win) })
      : t('node_odds.none');
    const choices = node ? this.outcomes.choicesOf(path) : [];
    $('node-odds-choices').hidden = choices.length === 0;
    $('node-odds-rows').replaceChildren(...choices.map((c) => {
      const row = document.createElement('tr');
      row.dataset.to = c.to;
      for (const text of [t('node_odds.choice', { choice: c.choice, to: c.to }), percent(c.taken), percent(c.death)]) {
        const cell = document.createElement('td');
        cell.textContent = text;
        row.append(cell);
      }
      return row;
    }));
  }
}
