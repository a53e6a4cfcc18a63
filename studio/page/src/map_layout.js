// The story as a tidy tree (d3-hierarchy's Reingold–Tilford layout, linear in
// the number of nodes and without recursion): the root at the left, each
// choice one column further right. Sections outside the tree are laid out as
// trees of their own below it, under a hidden common root.
import { hierarchy, tree } from 'd3-hierarchy';

const kRow = 28;        // distance between neighbouring nodes, world units
const kColumn = 200;    // distance between a node and its children
export const kBoxWidth = 168;
export const kBoxHeight = 22;

// Items in drawing order, each {path, x, y, parent} (parent: index or -1),
// their index by path, and the bounds of the whole.
export function layoutStory(doc) {
  const seen = new Set();
  const childrenOf = (path) => {
    const paths = path === null ? doc.roots() : doc.node(path).children;
    const fresh = paths.filter((p) => doc.nodes.has(p) && !seen.has(p));
    fresh.forEach((p) => seen.add(p));
    return fresh;
  };
  const top = hierarchy(null, childrenOf);
  tree().nodeSize([kRow, kColumn]).separation((a, b) => (a.parent === b.parent ? 1 : 1.3))(top);

  const items = [];
  const index = new Map();
  let minY = Infinity, maxY = -Infinity, maxX = 0;
  top.each((d) => {
    if (d.data === null) return;
    // d3 lays out top to bottom; the map turns it to run left to right.
    const item = { path: d.data, x: (d.depth - 1) * kColumn, y: d.x, parent: -1 };
    if (d.parent.data !== null) item.parent = index.get(d.parent.data);
    index.set(item.path, items.length);
    items.push(item);
    minY = Math.min(minY, item.y);
    maxY = Math.max(maxY, item.y);
    maxX = Math.max(maxX, item.x);
  });
  if (items.length === 0) minY = maxY = 0;
  const bounds = { x0: 0, y0: minY - kBoxHeight / 2, x1: maxX + kBoxWidth, y1: maxY + kBoxHeight / 2 };
  return { items, index, bounds };
}
