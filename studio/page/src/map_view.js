// The map panel: the story drawn on one canvas, with pan (drag), zoom (wheel,
// keys + and -, 0 fits the whole), selection (click, arrow keys) and the
// matches of a search. Events: "select" (detail: path).
// The last drawing's revision, node count and the selected node's place on
// screen are in the canvas's data attributes, and each drawing is a performance measure "map-draw", for the
// tests and the benchmark.
import { drawMap } from './map_draw.js';
import { kBoxHeight, kBoxWidth, layoutStory } from './map_layout.js';

const kLabelCharacters = 9;
const kMaxZoom = 3;
const kReadableZoom = 0.3;  // a story that fits the view only below this opens at its start

export class MapView extends EventTarget {
  constructor(canvas) {
    super();
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.view = { k: 1, x: 20, y: 0 };
    this.size = { width: 1, height: 1 };
    this.doc = null;
    this.layout = null;
    this.labels = new Map();
    this.marks = { selected: null, matches: new Set(), flagged: new Set(), odds: null };
    this.pending = 0;
    this.look = {
      kindOf: (path) => this.doc.node(path).kind,
      labelOf: (path) => this.labelOf(path),
    };
    new ResizeObserver(() => this.resize()).observe(canvas);
    this.listen();
  }

  // A whole new document: the view kept (the same story again, reloaded), or
  // the whole story when it can be read that way, else its start.
  setDoc(doc, keepView) {
    this.doc = doc;
    this.labels.clear();
    this.layout = this.measure('map-layout', () => layoutStory(doc));
    if (keepView) this.requestDraw();
    else this.initialView();
  }

  initialView() {
    if (this.fitZoom() >= kReadableZoom) this.fit();
    else this.showStart();
  }

  // After an edit: new labels for the changed nodes; when the shape changed,
  // a new layout that keeps `anchor` (or its nearest remaining ancestor)
  // where it was on screen, so the map does not jump. Returns the path kept
  // in place, or null.
  update(changedPaths, reshaped, anchor) {
    for (const path of changedPaths) this.labels.delete(path);
    let kept = this.layout.index.has(anchor) ? anchor : null;
    if (reshaped) {
      const old = this.layout;
      let at = old.index.get(anchor);
      while (at !== undefined && at >= 0 && !this.doc.nodes.has(old.items[at].path)) at = old.items[at].parent;
      this.layout = this.measure('map-layout', () => layoutStory(this.doc));
      kept = null;
      if (at !== undefined && at >= 0) {
        const before = old.items[at];
        const after = this.item(before.path);
        this.view.x += (before.x - after.x) * this.view.k;
        this.view.y += (before.y - after.y) * this.view.k;
        kept = before.path;
      }
    }
    this.requestDraw();
    return kept;
  }

  // Selects `path`; centres it when asked, or when it lies outside the view.
  select(path, center) {
    this.marks.selected = path;
    const item = this.item(path);
    if (item && (center || !this.inView(item))) this.centerOn(path);
    this.requestDraw();
  }

  inView(item) {
    const sx = item.x * this.view.k + this.view.x, sy = item.y * this.view.k + this.view.y;
    return sx >= 0 && sx + kBoxWidth * this.view.k <= this.size.width && sy >= 0 && sy <= this.size.height;
  }

  setMatches(paths) {
    this.marks.matches = paths;
    this.requestDraw();
  }

  setFlagged(paths) {
    this.marks.flagged = paths;
    this.requestDraw();
  }

  // The odds layer: null, or {band(path), death(path), label(path)} (see
  // drawMap); its labels take the place of the texts' openings.
  setOdds(odds) {
    this.marks.odds = odds;
    this.labels.clear();
    this.requestDraw();
  }

  centerOn(path) {
    const item = this.item(path);
    if (!item) return;
    this.view.k = Math.max(this.view.k, 1);
    this.view.x = this.size.width / 2 - (item.x + kBoxWidth / 2) * this.view.k;
    this.view.y = this.size.height / 2 - item.y * this.view.k;
    this.requestDraw();
  }

  // The whole story in view, no larger than life.
  fit() {
    const b = this.layout.bounds;
    const k = this.fitZoom();
    this.view = { k, x: 20 - b.x0 * k, y: (this.size.height - (b.y1 - b.y0) * k) / 2 - b.y0 * k };
    this.requestDraw();
  }

  fitZoom() {
    const b = this.layout.bounds;
    return Math.min(1, (this.size.width - 40) / (b.x1 - b.x0), (this.size.height - 40) / (b.y1 - b.y0));
  }

  // The first node at the left, in the middle, readable.
  showStart() {
    const first = this.layout.items[0];
    if (!first) return this.fit();
    this.view = { k: 1, x: 20 - first.x, y: this.size.height / 2 - first.y };
    this.requestDraw();
  }

  zoomAt(factor, sx, sy) {
    const k = Math.min(kMaxZoom, Math.max(this.minZoom(), this.view.k * factor));
    this.view.x = sx - (sx - this.view.x) * (k / this.view.k);
    this.view.y = sy - (sy - this.view.y) * (k / this.view.k);
    this.view.k = k;
    this.requestDraw();
  }

  minZoom() {
    const b = this.layout.bounds;
    return Math.min(0.5, (this.size.width / (b.x1 - b.x0 + 1)) / 2, (this.size.height / (b.y1 - b.y0 + 1)) / 2);
  }

  item(path) {
    const at = this.layout.index.get(path);
    return at === undefined ? undefined : this.layout.items[at];
  }

  labelOf(path) {
    let label = this.labels.get(path);
    if (label === undefined && this.marks.odds) {
      label = `${path}  ${this.marks.odds.label(path)}`;
      this.labels.set(path, label);
    } else if (label === undefined) {
      const node = this.doc.node(path);
      const characters = Array.from(this.doc.shownText(node));
      const opening = characters.slice(0, kLabelCharacters).join('') + (characters.length > kLabelCharacters ? '…' : '');
      label = `${path}  ${opening}`;
      this.labels.set(path, label);
    }
    return label;
  }

  hit(sx, sy) {
    const wx = (sx - this.view.x) / this.view.k, wy = (sy - this.view.y) / this.view.k;
    const slack = Math.max(0, 3 / this.view.k - kBoxHeight / 2);  // tiny boxes stay clickable
    for (const item of this.layout.items)
      if (wx >= item.x && wx <= item.x + kBoxWidth && Math.abs(wy - item.y) <= kBoxHeight / 2 + slack) return item.path;
    return null;
  }

  resize() {
    const dpr = window.devicePixelRatio || 1;
    const rect = this.canvas.getBoundingClientRect();
    const first = this.size.width <= 1;
    this.size = { width: Math.max(1, rect.width), height: Math.max(1, rect.height) };
    this.canvas.width = Math.round(this.size.width * dpr);
    this.canvas.height = Math.round(this.size.height * dpr);
    if (first && this.layout) this.initialView();
    this.requestDraw();
  }

  requestDraw() {
    if (this.pending || !this.layout) return;
    this.pending = requestAnimationFrame(() => {
      this.pending = 0;
      this.measure('map-draw', () => drawMap(this.ctx, this.layout, this.view, this.size, this.look, this.marks));
      this.canvas.dataset.revision = this.doc.revision;
      this.canvas.dataset.nodes = this.layout.items.length;
      const selected = this.item(this.marks.selected);
      this.canvas.dataset.selectedAt = selected
        ? `${Math.round(selected.x * this.view.k + this.view.x)},${Math.round(selected.y * this.view.k + this.view.y)}` : '';
    });
  }

  measure(name, work) {
    performance.mark(`${name}-start`);
    const result = work();
    performance.measure(name, `${name}-start`);
    performance.clearMarks(`${name}-start`);
    if (performance.getEntriesByType('measure').length > 1000) performance.clearMeasures();
    return result;
  }

  emitSelect(path) {
    if (path !== null) this.dispatchEvent(new CustomEvent('select', { detail: { path } }));
  }

  listen() {
    const canvas = this.canvas;
    let drag = null;
    canvas.addEventListener('pointerdown', (e) => {
      canvas.focus();
      canvas.setPointerCapture(e.pointerId);
      drag = { x: e.clientX, y: e.clientY, vx: this.view.x, vy: this.view.y, moved: false };
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!drag) return;
      const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (Math.abs(dx) + Math.abs(dy) > 3) drag.moved = true;
      if (!drag.moved) return;
      this.view.x = drag.vx + dx;
      this.view.y = drag.vy + dy;
      this.requestDraw();
    });
    canvas.addEventListener('pointerup', (e) => {
      if (drag && !drag.moved) {
        const rect = canvas.getBoundingClientRect();
        this.emitSelect(this.hit(e.clientX - rect.left, e.clientY - rect.top));
      }
      drag = null;
    });
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      const rect = canvas.getBoundingClientRect();
      this.zoomAt(Math.exp(-e.deltaY * 0.002), e.clientX - rect.left, e.clientY - rect.top);
    }, { passive: false });
    canvas.addEventListener('keydown', (e) => this.onKey(e));
  }

  onKey(e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    const node = this.marks.selected && this.doc.node(this.marks.selected);
    const siblings = node && node.parent && this.doc.node(node.parent) ? this.doc.node(node.parent).children : [];
    const at = node ? siblings.indexOf(node.path) : -1;
    const moves = {
      ArrowLeft: () => node && node.parent,
      ArrowRight: () => node && node.children[0],
      ArrowUp: () => at > 0 && siblings[at - 1],
      ArrowDown: () => at >= 0 && siblings[at + 1],
    };
    if (moves[e.key]) {
      e.preventDefault();
      const path = moves[e.key]();
      if (path && this.doc.nodes.has(path)) this.emitSelect(path);
    } else if (e.key === '+' || e.key === '=') {
      this.zoomAt(1.25, this.size.width / 2, this.size.height / 2);
    } else if (e.key === '-') {
      this.zoomAt(0.8, this.size.width / 2, this.size.height / 2);
    } else if (e.key === '0') {
      this.fit();
    }
  }
}
