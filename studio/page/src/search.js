// Search over the map: a text or a path. Every node whose path begins with
// the query or whose text holds it is highlighted; Enter goes to the next
// match (a node whose path is the query exactly comes first), Shift+Enter to
// the one before. Nothing is searched while an input method composes.
import { t } from './i18n.js';

export class Search extends EventTarget {
  constructor(input, count, map) {
    super();
    this.input = input;
    this.count = count;
    this.map = map;
    this.doc = null;
    this.matches = [];
    this.at = -1;
    input.addEventListener('input', (e) => { if (!e.isComposing) this.run(); });
    input.addEventListener('compositionend', () => this.run());
    input.addEventListener('keydown', (e) => {
      if (e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        this.step(e.shiftKey ? -1 : 1);
      } else if (e.key === 'Escape') {
        input.value = '';
        this.run();
      }
    });
  }

  setDoc(doc) {
    this.doc = doc;
    this.run();
  }

  // The matches again, for the document as it now stands.
  run() {
    const query = this.input.value.trim();
    this.matches = [];
    this.at = -1;
    if (query && this.doc) {
      const exact = this.doc.nodes.has(query) ? [query] : [];
      for (const node of this.doc.nodes.values())
        if (node.path !== query && (node.path.startsWith(query) || this.doc.shownText(node).includes(query)))
          this.matches.push(node.path);
      this.matches.sort((a, b) => a.length - b.length || a.localeCompare(b));
      this.matches = exact.concat(this.matches);
    }
    this.map.setMatches(new Set(this.matches));
    this.showCount();
  }

  step(direction) {
    if (this.matches.length === 0) return;
    this.at = (this.at + direction + this.matches.length) % this.matches.length;
    this.showCount();
    this.dispatchEvent(new CustomEvent('jump', { detail: { path: this.matches[this.at] } }));
  }

  showCount() {
    const query = this.input.value.trim();
    this.count.textContent = !query ? '' :
      this.matches.length === 0 ? t('search.none') :
      this.at < 0 ? t('search.total', { total: this.matches.length }) :
      t('search.count', { at: this.at + 1, total: this.matches.length });
  }
}
