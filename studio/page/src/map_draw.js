// Draws the laid-out story on a canvas: only what lies in the view, every
// kind of node (or, with the odds layer, every band of the chance of coming
// there) as one batched path, labels only where they can be read.
import { kBoxHeight, kBoxWidth } from './map_layout.js';

// The kinds as `veldrin map` draws them, and the two the studio adds.
const kKindStyles = {
  root: { fill: '#add8e6', stroke: '#2b6c8a' },
  way_on: { fill: '#fffbe0', stroke: '#9a8a3a' },
  dead_end: { fill: '#fa8072', stroke: '#a33a2e' },
  ending: { fill: '#98fb98', stroke: '#2f8a2f' },
  unreached: { fill: '#eeeeee', stroke: '#7f7f7f', dash: [4, 3] },
  no_text: { fill: '#ffffff', stroke: '#d97a00', dash: [2, 2] },
};

// The odds layer's bands of the chance that a run comes to a node, each ten
// times less likely than the one before; a node no random run comes to; a
// node without odds (no group reaches it).
export const kOddsBands = [
  { key: 'p50', min: 0.5, fill: '#f08c3a', stroke: '#9a5418', label: '≥ 50%' },
  { key: 'p10', min: 0.1, fill: '#f6b25c', stroke: '#a8701e', label: '≥ 10%' },
  { key: 'p1', min: 0.01, fill: '#f2d675', stroke: '#9a8a3a', label: '≥ 1%' },
  { key: 'p01', min: 0.001, fill: '#cfe39a', stroke: '#6f8a2f', label: '≥ 0.1%' },
  { key: 'p001', min: 0.0001, fill: '#a6d8c0', stroke: '#3f8a6a', label: '≥ 0.01%' },
  { key: 'low', min: Number.MIN_VALUE, fill: '#cfe0f2', stroke: '#4f7aa8', label: '< 0.01%' },
  { key: 'never', min: 0, fill: '#ffffff', stroke: '#4f7aa8', dash: [4, 3], label: '0' },
];
const kNoOdds = { fill: '#eeeeee', stroke: '#7f7f7f', dash: [4, 3] };
const kOddsStyles = Object.fromEntries([...kOddsBands.map((b) => [b.key, b]), ['none', kNoOdds]]);

// The band of a chance of coming to a node.
export function oddsBand(visit) {
  return kOddsBands.find((b) => visit >= b.min).key;
}

const kLabelZoom = 0.45;  // below this scale, labels would be unreadable
const kFont = '12px "Noto Sans CJK SC", "Microsoft YaHei", "PingFang SC", sans-serif';

// view: {k, x, y} (screen = world * k + (x, y)); size in CSS pixels; marks:
// {selected, matches: Set, flagged: Set} of paths, and odds: null, or the
// layer's {band(path), death(path)} (death: the chance of a death from the
// node, drawn as a bar below it; undefined for a node without odds).
export function drawMap(ctx, layout, view, size, look, marks) {
  const dpr = window.devicePixelRatio || 1;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.clearRect(0, 0, size.width, size.height);
  ctx.setTransform(dpr * view.k, 0, 0, dpr * view.k, dpr * view.x, dpr * view.y);
  const pixel = 1 / view.k;
  const area = {
    x0: -view.x / view.k - kBoxWidth, x1: (size.width - view.x) / view.k,
    y0: -view.y / view.k - kBoxHeight, y1: (size.height - view.y) / view.k + kBoxHeight,
  };
  const { items } = layout;
  const visible = [];
  for (const item of items)
    if (item.x >= area.x0 && item.x <= area.x1 && item.y >= area.y0 && item.y <= area.y1) visible.push(item);

  drawEdges(ctx, items, area, pixel);
  drawBoxes(ctx, visible, look, pixel, marks);
  if (view.k >= kLabelZoom) drawLabels(ctx, visible, look);
  return visible.length;
}

function drawEdges(ctx, items, area, pixel) {
  ctx.beginPath();
  for (const item of items) {
    if (item.parent < 0) continue;
    const from = items[item.parent];
    const x0 = from.x + kBoxWidth, x1 = item.x;
    if (x1 < area.x0 || x0 > area.x1) continue;
    if (Math.max(from.y, item.y) < area.y0 || Math.min(from.y, item.y) > area.y1) continue;
    const middle = (x0 + x1) / 2;
    ctx.moveTo(x0, from.y);
    ctx.bezierCurveTo(middle, from.y, middle, item.y, x1, item.y);
  }
  ctx.setLineDash([]);
  ctx.lineWidth = pixel;
  ctx.strokeStyle = '#8a8f98';
  ctx.stroke();
}

function drawBoxes(ctx, visible, look, pixel, marks) {
  const top = kBoxHeight / 2;
  const tiny = kBoxHeight / pixel < 4;  // a box of a few pixels: no outline
  if (marks.matches.size > 0) {
    ctx.beginPath();
    for (const item of visible)
      if (marks.matches.has(item.path)) ctx.rect(item.x - 5, item.y - top - 5, kBoxWidth + 10, kBoxHeight + 10);
    ctx.fillStyle = '#ffd400';
    ctx.fill();
  }
  // Each node once into the group of its style, then one path a style.
  const odds = marks.odds;
  const styles = odds ? kOddsStyles : kKindStyles;
  const groups = new Map();
  for (const item of visible) {
    const key = odds ? odds.band(item.path) : look.kindOf(item.path);
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(item);
  }
  for (const [key, items] of groups) {
    const style = styles[key];
    if (!style) continue;
    ctx.beginPath();
    for (const item of items) ctx.rect(item.x, item.y - top, kBoxWidth, kBoxHeight);
    ctx.fillStyle = style.fill;
    ctx.fill();
    if (tiny) continue;
    ctx.setLineDash((style.dash || []).map((d) => d * pixel));
    ctx.lineWidth = pixel;
    ctx.strokeStyle = style.stroke;
    ctx.stroke();
  }
  ctx.setLineDash([]);
  if (odds) {
    ctx.beginPath();
    for (const item of visible) {
      const death = odds.death(item.path);
      if (death > 0) ctx.rect(item.x, item.y + top + 1, kBoxWidth * death, 3);
    }
    ctx.fillStyle = '#c62828';
    ctx.fill();
  }
  const flagged = visible.filter((item) => marks.flagged.has(item.path));
  if (flagged.length > 0) {
    ctx.beginPath();
    for (const item of flagged) ctx.rect(item.x + kBoxWidth - 8, item.y - top, 8, 8);
    ctx.fillStyle = '#d00000';
    ctx.fill();
  }
  const selected = visible.find((item) => item.path === marks.selected);
  if (selected) {
    ctx.lineWidth = Math.max(3 * pixel, 2);
    ctx.strokeStyle = '#1a4fd6';
    ctx.strokeRect(selected.x - 2, selected.y - top - 2, kBoxWidth + 4, kBoxHeight + 4);
  }
}

function drawLabels(ctx, visible, look) {
  ctx.font = kFont;
  ctx.textBaseline = 'middle';
  ctx.fillStyle = '#1d1d1f';
  for (const item of visible) ctx.fillText(look.labelOf(item.path), item.x + 5, item.y + 1, kBoxWidth - 10);
}
