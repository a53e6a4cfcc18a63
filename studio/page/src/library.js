// The library: every story with its size in nodes, whether a draft waits
// and how many groups play it now; a new story, a story renamed (with the
// groups playing it), copied, deleted into the trash, and brought back from
// it. Each operation is one request of the API's library table; the server
// says what it did. Events: "open" (detail: name) for a story to open,
// "changed" (detail: the answer) after an operation, "renamed" (detail:
// from, to).
import { button, cell } from './elements.js';
import { t } from './i18n.js';
import { ask, askFields, askText } from './prompts.js';

const $ = (id) => document.getElementById(id);

export class Library extends EventTarget {
  constructor(api, report) {
    super();
    this.api = api;
    this.report = report;
    $('library-open').addEventListener('click', () => this.show());
    $('library-close').addEventListener('click', () => $('library').close());
    $('library-new').addEventListener('click', () => this.create());
  }

  async show() {
    try {
      this.render(await this.api.get('/api/library'));
      if (!$('library').open) $('library').showModal();
    } catch (e) {
      this.report(e);
    }
  }

  render(answer) {
    $('library-stories').replaceChildren(...answer.stories.map((s) => this.storyRow(s)));
    $('library-trash').replaceChildren(...answer.trash.map((s) => this.trashRow(s)));
    $('library-trash-empty').hidden = answer.trash.length > 0;
  }

  storyRow(story) {
    const row = document.createElement('tr');
    row.dataset.story = story.name;
    const name = document.createElement('a');
    name.href = '#';
    name.textContent = story.name;
    name.addEventListener('click', (e) => {
      e.preventDefault();
      $('library').close();
      this.dispatchEvent(new CustomEvent('open', { detail: { name: story.name } }));
    });
    row.append(cell(name), cell(story.nodes === null ? '?' : String(story.nodes)), cell(String(story.playing)),
               cell(story.draft ? t('library.has_draft') : ''),
               cell(button(t('library.rename'), () => this.rename(story)), button(t('library.copy'), () => this.copy(story)),
                    button(t('library.delete'), () => this.remove(story))));
    return row;
  }

  trashRow(entry) {
    const row = document.createElement('tr');
    row.append(cell(entry.name), cell(entry.deleted_at),
               cell(button(t('library.restore'), () => this.run({ op: 'restore', id: entry.id }))));
    return row;
  }

  // One operation; the library as the server now has it.
  async run(body) {
    try {
      const answer = await this.api.post('/api/library', body);
      this.render(answer);
      this.dispatchEvent(new CustomEvent('changed', { detail: answer }));
      return answer;
    } catch (e) {
      this.report(e);
      return null;
    }
  }

  async create() {
    const answer = await askFields(t('library.new_title'), [
      { name: 'name', label: t('library.name') }, { name: 'start', label: t('node.start'), keepBlanks: true },
      { name: 'ending', label: t('node.ending'), keepBlanks: true }], t('library.create'), t('button.cancel'));
    await this.show();
    if (!answer) return;
    const done = await this.run({ op: 'new', ...answer });
    if (!done) return;
    // The new story is opened to be written: the library makes way for it.
    $('library').close();
    this.dispatchEvent(new CustomEvent('open', { detail: { name: answer.name } }));
  }

  async rename(story) {
    const to = await askText(t('library.rename_title', { story: story.name }), t('library.name'), story.name,
                             t('library.rename'), t('button.cancel'));
    await this.show();
    if (to && to !== story.name && await this.run({ op: 'rename', story: story.name, to }))
      this.dispatchEvent(new CustomEvent('renamed', { detail: { from: story.name, to } }));
  }

  async copy(story) {
    const to = await askText(t('library.copy_title', { story: story.name }), t('library.name'), `${story.name}2`,
                             t('library.copy'), t('button.cancel'));
    await this.show();
    if (to) await this.run({ op: 'copy', story: story.name, to });
  }

  // The groups playing the story are listed first (asked of the server with
  // a dry run), and the operator chooses what happens to them.
  async remove(story) {
    const tried = await this.run({ op: 'delete', story: story.name, dry_run: true });
    if (!tried) return;
    const message = t('library.delete_message', { story: story.name }) +
      (tried.groups.length ? `\n${t('library.delete_groups', { groups: tried.groups.join('、') })}` : '');
    const buttons = tried.groups.length
      ? [{ label: t('library.delete_end'), value: 'end' }, { label: t('library.delete_leave'), value: 'leave' },
         { label: t('button.cancel'), value: null, primary: true }]
      : [{ label: t('library.delete'), value: 'leave' }, { label: t('button.cancel'), value: null, primary: true }];
    const choice = await ask(t('library.delete_title', { story: story.name }), message, buttons);
    await this.show();
    if (choice) await this.run({ op: 'delete', story: story.name, groups: choice });
  }
}
