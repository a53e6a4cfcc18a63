// The map's layer of odds, off until the operator turns it on: each node in
// the colour of its band of the chance that a run of a random group comes to
// it, with a bar below it as long as the chance of a death from there, and
// both figures in its label; its legend in place of the kinds'.
import { t } from './i18n.js';
import { kOddsBands, oddsBand } from './map_draw.js';
import { percent } from './outcomes.js';

const $ = (id) => document.getElementById(id);

export class OddsLayer {
  constructor(map, outcomes) {
    this.map = map;
    this.outcomes = outcomes;
    $('map-odds').checked = false;
    $('map-odds').addEventListener('change', () => this.show());
    outcomes.addEventListener('updated', () => { if (this.on()) this.show(); });
    this.legend();
  }

  on() {
    return $('map-odds').checked;
  }

  show() {
    $('legend-kinds').hidden = this.on();
    $('legend-odds').hidden = !this.on();
    this.map.setOdds(this.on() ? this.look() : null);
  }

  look() {
    const outcomes = this.outcomes;
    return {
      band: (path) => {
        const node = outcomes.node(path);
        return node ? oddsBand(node.visit) : 'none';
      },
      death: (path) => {
        const node = outcomes.node(path);
        return node ? 1 - node.win : undefined;
      },
      label: (path) => {
        const node = outcomes.node(path);
        return node ? t('odds_layer.label', { visit: percent(node.visit), death: percent(1 - node.win) })
          : t('odds_layer.no_odds');
      },
    };
  }

  legend() {
    const item = (swatch, text, key) => {
      const li = document.createElement('li');
      const label = document.createElement('span');
      if (key) label.dataset.t = key;
      else label.textContent = text;
      if (swatch) li.append(swatch);
      li.append(label);
      return li;
    };
    const bands = kOddsBands.map((band) => {
      const swatch = document.createElement('i');
      swatch.style.background = band.fill;
      swatch.style.borderColor = band.stroke;
      if (band.dash) swatch.style.borderStyle = 'dashed';
      return item(swatch, band.label);
    });
    const bar = document.createElement('i');
    bar.className = 'death-bar';
    $('legend-odds').replaceChildren(item(null, '', 'odds_layer.visit'), ...bands, item(bar, '', 'odds_layer.death'));
  }
}
