// One open story: its document, and every change of it sent to the server one
// request at a time, each naming the revision it was made against. Events:
// "loaded" (a whole new document), "changed" (detail: the answer and whether
// the tree's shape changed), "saved" (detail: the answer).
import { ApiError } from './api.js';
import { StoryDoc } from './story.js';

export class Session extends EventTarget {
  constructor(api, name) {
    super();
    this.api = api;
    this.name = name;
    this.doc = null;
    this.queue = Promise.resolve();
    this.beforeChange = [];  // called before any change is queued: pending typing goes first
  }

  async open() {
    await this.enqueue(() => this.load());
  }

  async load() {
    this.doc = new StoryDoc(await this.api.get('/api/story', { name: this.name }));
    this.dispatchEvent(new CustomEvent('loaded'));
  }

  // Runs `task` after every request queued before it; its failure is the
  // caller's, and the queue goes on.
  enqueue(task) {
    const run = this.queue.then(task);
    this.queue = run.catch(() => {});
    return run;
  }

  // A change of the document: a stale revision (the document changed under
  // us, for instance in another tab) reloads it and reports the refusal.
  change(path, body) {
    for (const flush of this.beforeChange) flush();
    return this.enqueue(async () => {
      try {
        const answer = await this.api.post(path, { story: this.name, revision: this.doc.revision, ...body });
        const reshaped = this.doc.apply(answer);
        this.dispatchEvent(new CustomEvent('changed', { detail: { answer, reshaped } }));
        return answer;
      } catch (e) {
        if (e instanceof ApiError && e.code === 'stale') await this.load();
        throw e;
      }
    });
  }

  edit(op, args) {
    return this.change('/api/edit', { op, ...args });
  }

  undo() {
    return this.change('/api/undo', {});
  }

  redo() {
    return this.change('/api/redo', {});
  }

  save(overwrite) {
    for (const flush of this.beforeChange) flush();
    return this.enqueue(async () => {
      const answer = await this.api.post('/api/save', { story: this.name, revision: this.doc.revision, overwrite });
      this.doc.saved(answer);
      this.dispatchEvent(new CustomEvent('saved', { detail: { answer } }));
      return answer;
    });
  }

  // The file from disk; the edits are dropped (undo brings them back).
  reload() {
    return this.enqueue(async () => {
      await this.api.post('/api/reload', { story: this.name });
      await this.load();
    });
  }

  // "restore" makes the draft of an earlier run the document; "discard"
  // removes it.
  draft(action) {
    return this.enqueue(async () => {
      await this.api.post('/api/draft', { story: this.name, action });
      await this.load();
    });
  }
}
