// The find-and-replace panel: a text found in the story's texts (each
// node's text, the start and the ending), in this story or in every story,
// whole words or not; every hit listed with its story, node and line and the
// text around it; then every hit, or the chosen ones, replaced: one edit per
// story, which one undo takes back. The server finds, numbers and replaces
// the hits; the page only lists them and names the chosen numbers. Events:
// "select" (detail: path) for a hit of the open story, "open" (detail:
// story, path) for one of another.
import { ApiError } from './api.js';
import { t } from './i18n.js';

const $ = (id) => document.getElementById(id);

export class Replace extends EventTarget {
  constructor(api) {
    super();
    this.api = api;
    this.session = null;
    this.found = null;  // the last find's answer, with `query`: {text, whole, all}
    $('find-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.find();
    });
    $('replace-chosen').addEventListener('click', () => this.replace(true));
    $('replace-every').addEventListener('click', () => this.replace(false));
    this.render();
  }

  attach(session) {
    this.session = session;
  }

  async find(told = '') {
    const query = { text: $('find-text').value, whole: $('find-whole').checked, all: $('find-all').checked };
    const params = { text: query.text };
    if (query.whole) params.whole_word = 'true';
    if (!query.all && this.session) params.story = this.session.name;
    try {
      this.found = { ...(await this.api.get('/api/find', params)), query };
      this.tell(told);
    } catch (e) {
      if (!(e instanceof ApiError)) throw e;
      this.found = null;
      this.tell(e.message, true);
    }
    this.render();
  }

  render() {
    const list = $('find-hits');
    list.replaceChildren();
    const stories = this.found ? this.found.stories : [];
    let total = 0;
    for (const story of stories) {
      total += story.hits.length;
      const heading = document.createElement('li');
      heading.className = 'find-story';
      heading.textContent = story.error ? `${story.story}：${story.error}`
        : story.readonly ? `${story.story}（${t('readonly', { reason: story.readonly })}）` : story.story;
      list.append(heading);
      for (const hit of story.hits) list.append(this.hitItem(story, hit));
    }
    $('find-summary').textContent = !this.found ? '' : total === 0 ? t('replace.none')
      : t('replace.total', { total, stories: stories.filter((s) => s.hits.length).length });
    $('replace-chosen').disabled = total === 0;
    $('replace-every').disabled = total === 0;
  }

  hitItem(story, hit) {
    const item = document.createElement('li');
    item.className = 'hit';
    item.dataset.story = story.story;
    item.dataset.hit = String(hit.hit);
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = true;
    box.setAttribute('aria-label', t('replace.choose', { hit: hit.hit }));
    const link = document.createElement('a');
    link.href = '#';
    const where = document.createElement('span');
    where.className = 'where';
    where.textContent = t('replace.where', { path: hit.path, key: t(`replace.key.${hit.key}`), line: hit.line });
    const match = document.createElement('mark');
    match.textContent = hit.match;
    link.append(where, ' ', hit.before, match, hit.after);
    link.addEventListener('click', (e) => {
      e.preventDefault();
      if (this.session && story.story === this.session.name) this.dispatchEvent(new CustomEvent('select', { detail: { path: hit.path } }));
      else this.dispatchEvent(new CustomEvent('open', { detail: { story: story.story, path: hit.path } }));
    });
    item.append(box, link);
    return item;
  }

  // The chosen numbers of a story's hits, or null for every hit.
  chosen(story, onlyChosen) {
    if (!onlyChosen) return null;
    const boxes = [...document.querySelectorAll('#find-hits li.hit')].filter((li) => li.dataset.story === story.story);
    return boxes.filter((li) => li.querySelector('input').checked).map((li) => Number(li.dataset.hit));
  }

  async replace(onlyChosen) {
    if (!this.found) return;
    const { text, whole } = this.found.query;
    const said = [];
    for (const story of this.found.stories) {
      const hits = this.chosen(story, onlyChosen);
      if (story.error || !story.hits.length || (hits && hits.length === 0)) continue;
      const args = { find: text, with: $('replace-text').value, whole_word: whole };
      if (hits && hits.length < story.hits.length) args.hits = hits;
      try {
        const answer = await this.replaceIn(story, args);
        said.push(t('replace.done', { story: story.story, count: answer.replaced }));
      } catch (e) {
        if (!(e instanceof ApiError)) throw e;
        said.push(t('replace.refused', { story: story.story, message: e.message }));
      }
    }
    // The hits as they are now: the replaced ones are gone.
    await this.find(said.join('\n'));
  }

  // One story's replace: the open one through its session (the map and the
  // panels follow it), another one straight to the server; each at the
  // revision its hits were found at, so that their numbers still hold.
  replaceIn(story, args) {
    if (this.session && story.story === this.session.name) {
      if (this.session.doc.revision !== story.revision) throw new ApiError(409, 'stale', t('replace.stale'));
      return this.session.edit('replace', args);
    }
    return this.api.post('/api/edit', { story: story.story, revision: story.revision, op: 'replace', ...args });
  }

  tell(text, bad = false) {
    const box = $('replace-status');
    box.hidden = !text;
    box.textContent = text;
    box.classList.toggle('bad', bad);
  }
}
