// A plain textarea bound to one text of the document. Typing is sent after a
// short pause, when the field loses focus, or before any other change (flush);
// never while an input method composes. What the server says about the text
// replaces the field only when no typing of the operator's is on its way.
// Below it, the counts the server gave for its text (characters, 字 and GBK
// bytes against the limit), marked as waiting while the field holds typing
// the server has not counted yet.
import { t } from './i18n.js';

const kPause = 500;  // ms of quiet typing before the text is sent

export class TextField {
  // send(text, target): the change for `target` (whatever the field stands
  // for when the typing is sent), a promise.
  constructor(textarea, counter, send) {
    this.textarea = textarea;
    this.counter = counter;
    this.send = send;
    this.target = null;
    this.counts = null;   // {text, characters, zi, bytes, limit}: the server's counts of `text`
    this.known = '';      // the text the server has, or will have once sent
    this.timer = 0;
    this.inflight = 0;
    this.composing = false;
    this.onError = () => {};
    // (text, target, error): a text refused after the field moved on to
    // another target, or because the document changed meanwhile.
    this.onKept = () => {};
    textarea.addEventListener('compositionstart', () => { this.composing = true; });
    textarea.addEventListener('compositionend', () => { this.composing = false; this.schedule(); });
    textarea.addEventListener('input', (e) => {
      // An input outside a composition also ends one that was cancelled
      // without its compositionend.
      this.composing = e.isComposing;
      if (this.composing) this.count();
      else this.schedule();
    });
    textarea.addEventListener('blur', () => this.flush());
  }

  // Shows `text` of `target` with the server's counts of it ({characters,
  // zi, bytes, limit}); the typing for the previous target is sent first.
  bind(target, text, counts) {
    this.counts = { text, ...counts };
    if (target !== this.target) {
      this.flush();
      this.target = target;
      this.replace(text);
    } else {
      this.refresh(text);
    }
    this.count();
  }

  // The server's text, unless the operator's own is on its way.
  refresh(text) {
    if (this.timer || this.inflight || this.composing || this.textarea.value === text) return;
    this.replace(text);
  }

  replace(text) {
    this.textarea.value = text;
    this.known = text;
    this.textarea.classList.remove('refused');
    this.count();
  }

  schedule() {
    this.count();
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), kPause);
  }

  flush() {
    clearTimeout(this.timer);
    this.timer = 0;
    const text = this.textarea.value;
    if (this.composing || this.target === null || text === this.known) return;
    this.known = text;
    this.inflight++;
    const target = this.target;
    this.send(text, target)
      .then(() => this.textarea.classList.remove('refused'))
      .catch((e) => {
        this.onError(e);
        if (target !== this.target || e.code === 'stale') {
          // The field shows another text by now, or will show the document
          // as it is elsewhere: the refused text is kept beside it.
          if (target === this.target && this.known === text) this.known = null;
          this.onKept(text, target, e);
          return;
        }
        // The operator's text stays in the field; the next keystroke tries again.
        if (this.known === text) this.known = null;
        this.textarea.classList.add('refused');
      })
      .finally(() => { this.inflight--; });
  }

  // The page is going away: typing not yet sent goes by `post(text, target)`,
  // a request that outlives the page.
  leaving(post) {
    if (this.target !== null && this.textarea.value !== this.known) post(this.textarea.value, this.target);
  }

  // Typing not yet answered by the server.
  unsent() {
    return this.timer !== 0 || this.composing || this.inflight > 0;
  }

  count() {
    const c = this.counts;
    this.counter.textContent = c ? t('count.text', c) : '';
    this.counter.classList.toggle('waiting', Boolean(c) && this.textarea.value !== c.text);
    this.counter.classList.toggle('bad', Boolean(c) && c.bytes > c.limit);
  }
}
