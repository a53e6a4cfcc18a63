// The outline: the story as a tree of nodes in the page's own elements, for
// the keyboard and for screen readers, which see nothing of the map's
// canvas. It follows the WAI-ARIA tree pattern: ↑ ↓ move between the items
// shown, → opens an item or goes to its first choice, ← closes it or goes
// to its parent, Home and End go to the first and the last, Enter selects
// the node. Only the open items' children are made, so a story of ten
// thousand nodes costs what is shown. Events: "select" (detail: path).
import { t } from './i18n.js';

export class Outline extends EventTarget {
  constructor(tree) {
    super();
    this.tree = tree;
    this.doc = null;
    this.open = new Set();  // paths of the items shown open
    this.selected = null;
    tree.setAttribute('role', 'tree');
    tree.addEventListener('keydown', (e) => this.onKey(e));
    tree.addEventListener('click', (e) => {
      const item = e.target.closest('[role=treeitem]');
      if (!item) return;
      if (e.target.closest('.twisty')) this.toggle(item.dataset.path);
      else this.choose(item.dataset.path);
    });
  }

  setDoc(doc) {
    this.doc = doc;
    for (const path of this.open) if (!doc.nodes.has(path)) this.open.delete(path);
    this.render();
  }

  // Opens the way down to `path` and marks it, without moving the focus.
  select(path) {
    if (!this.doc || !this.doc.nodes.has(path)) return;
    this.selected = path;
    for (let p = this.doc.node(path).parent; p; p = this.doc.node(p) && this.doc.node(p).parent) this.open.add(p);
    this.render();
  }

  render() {
    if (!this.doc) return;
    const focused = document.activeElement && this.tree.contains(document.activeElement)
      ? document.activeElement.dataset.path : null;
    this.tree.replaceChildren(...this.doc.roots().map((path) => this.item(path, 1)));
    const current = this.tree.querySelector(`[data-path="${CSS.escape(focused || this.selected || '')}"]`) ||
                    this.tree.querySelector('[role=treeitem]');
    for (const item of this.tree.querySelectorAll('[role=treeitem]')) item.tabIndex = item === current ? 0 : -1;
    if (focused && current) current.focus();
  }

  item(path, level) {
    const node = this.doc.node(path);
    const item = document.createElement('li');
    item.setAttribute('role', 'treeitem');
    item.setAttribute('aria-level', String(level));
    item.setAttribute('aria-selected', String(path === this.selected));
    item.dataset.path = path;
    const row = document.createElement('span');
    row.className = 'row';
    const twisty = document.createElement('span');
    twisty.className = 'twisty';
    twisty.setAttribute('aria-hidden', 'true');
    const label = document.createElement('span');
    label.className = `label kind-${node.kind}`;
    const opening = Array.from(this.doc.shownText(node)).slice(0, 30).join('');
    label.textContent = `[${path}] ${t(`kind.${node.kind}`)}  ${opening}`;
    row.append(twisty, label);
    item.append(row);
    if (node.children.length > 0) {
      const open = this.open.has(path);
      item.setAttribute('aria-expanded', String(open));
      twisty.textContent = open ? '▾' : '▸';
      if (open) {
        const group = document.createElement('ul');
        group.setAttribute('role', 'group');
        group.append(...node.children.filter((c) => this.doc.nodes.has(c)).map((c) => this.item(c, level + 1)));
        item.append(group);
      }
    }
    return item;
  }

  toggle(path) {
    if (this.open.has(path)) this.open.delete(path);
    else this.open.add(path);
    this.render();
    this.focus(path);
  }

  choose(path) {
    this.selected = path;
    this.focus(path);
    this.dispatchEvent(new CustomEvent('select', { detail: { path } }));
  }

  focus(path) {
    const item = this.tree.querySelector(`[data-path="${CSS.escape(path)}"]`);
    if (!item) return;
    for (const other of this.tree.querySelectorAll('[role=treeitem]')) other.tabIndex = -1;
    item.tabIndex = 0;
    item.focus();
  }

  onKey(e) {
    const item = e.target.closest('[role=treeitem]');
    if (!item) return;
    const path = item.dataset.path;
    const shown = [...this.tree.querySelectorAll('[role=treeitem]')];
    const at = shown.indexOf(item);
    const node = this.doc.node(path);
    const go = (other) => { if (other) this.focus(other.dataset.path); };
    switch (e.key) {
      case 'ArrowDown': go(shown[at + 1]); break;
      case 'ArrowUp': go(shown[at - 1]); break;
      case 'Home': go(shown[0]); break;
      case 'End': go(shown[shown.length - 1]); break;
      case 'ArrowRight':
        if (node.children.length === 0) break;
        if (!this.open.has(path)) this.toggle(path);
        else this.focus(node.children[0]);
        break;
      case 'ArrowLeft':
        if (this.open.has(path)) this.toggle(path);
        else if (node.parent && this.doc.nodes.has(node.parent)) this.focus(node.parent);
        break;
      case 'Enter':
      case ' ':
        this.choose(path);
        break;
      default:
        return;
    }
    e.preventDefault();
  }
}
