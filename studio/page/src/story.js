// The story document as the server last described it: its nodes by path, and
// the answers of edits, undo and redo applied to it. Every rule of the tree
// is the server's; this only keeps what it said.
export class StoryDoc {
  constructor(json) {
    this.name = json.name;
    this.nodes = new Map();
    for (const node of json.nodes) this.nodes.set(node.path, node);
    this.readonly = json.readonly;
    this.draft = json.draft;
    this.textLimit = json.text_limit;  // the most GBK bytes of a text the plugins read whole
    this.takeState(json);
  }

  takeState(answer) {
    this.revision = answer.revision;
    this.dirty = answer.dirty;
    this.canUndo = answer.can_undo;
    this.canRedo = answer.can_redo;
    if (answer.start !== undefined) this.start = answer.start;
    if (answer.ending !== undefined) this.ending = answer.ending;
    if (answer.start_counts !== undefined) this.startCounts = answer.start_counts;
    if (answer.ending_counts !== undefined) this.endingCounts = answer.ending_counts;
  }

  // Applies an edit's answer; tells whether the tree's shape changed (a node
  // came, went or got other children), which needs a new layout.
  apply(answer) {
    this.takeState(answer);
    // Nodes that only moved in the file come as runs of their header lines
    // before the change; a node is in one run at most.
    if (answer.moved_lines.length > 0) {
      for (const node of this.nodes.values()) {
        const run = answer.moved_lines.find(({ first, last }) => node.line >= first && node.line <= last);
        if (!run) continue;
        node.line += run.by;
        if (node.text_line) node.text_line += run.by;
      }
    }
    let reshaped = answer.removed.length > 0;
    for (const path of answer.removed) this.nodes.delete(path);
    for (const node of answer.changed) {
      const before = this.nodes.get(node.path);
      if (!before || before.children.join() !== node.children.join()) reshaped = true;
      this.nodes.set(node.path, node);
    }
    return reshaped;
  }

  // A save's answer: the revision saved, and whether the document is still
  // dirty (it is not, unless it changed while the file was written).
  saved(answer) {
    this.revision = answer.revision;
    this.dirty = answer.dirty;
  }

  node(path) {
    return this.nodes.get(path);
  }

  // The trees to draw: the root first, then every section outside the tree
  // whose parent is not a node.
  roots() {
    const roots = [];
    for (const node of this.nodes.values()) {
      if (node.parent === null || !this.nodes.has(node.parent)) {
        if (node.kind === 'root') roots.unshift(node.path);
        else roots.push(node.path);
      }
    }
    return roots;
  }

  // The text a reader sees at the node: the root shows the start text when it
  // has none of its own.
  shownText(node) {
    return node.kind === 'root' && !node.text ? this.start || '' : node.text;
  }
}
