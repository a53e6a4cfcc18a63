// The groups: the administrator section of the main configuration file
// (group → administrators' accounts, editable), and the groups in play with
// their story, node and last step time, each of which can be reset or
// stopped. Every change is one request; the server writes one key.
// Events: "select" (detail: path) for a group's node in the open story,
// "changed" after a change of the file.
import { button, cell } from './elements.js';
import { t } from './i18n.js';
import { ask } from './prompts.js';

const $ = (id) => document.getElementById(id);

export class Groups extends EventTarget {
  constructor(api, report) {
    super();
    this.api = api;
    this.report = report;
    this.story = null;
    $('groups-refresh').addEventListener('click', () => this.refresh());
    $('admin-add').addEventListener('submit', (e) => {
      e.preventDefault();
      const group = $('admin-new-group').value.trim();
      const list = $('admin-new-list').value.trim();
      if (group && list) this.change('/api/admins', { group, list }).then((done) => {
        if (done) $('admin-add').reset();
      });
    });
  }

  async refresh(story = this.story) {
    this.story = story;
    try {
      this.show(await this.api.get('/api/groups'));
    } catch (e) {
      $('groups-status').textContent = e.message;
    }
  }

  // A change, then the groups as they now are; whether it was done.
  async change(path, body) {
    try {
      await this.api.post(path, body);
      await this.refresh();
      this.dispatchEvent(new CustomEvent('changed'));
      return true;
    } catch (e) {
      this.report(e);
      return false;
    }
  }

  show(answer) {
    $('groups-status').textContent = '';
    $('admins').replaceChildren(...answer.admins.map((a) => this.adminRow(a)));
    $('admins-empty').hidden = answer.admins.length > 0;
    $('playing').replaceChildren(...answer.playing.map((g) => this.playingRow(g)));
    $('playing-empty').hidden = answer.playing.length > 0;
  }

  adminRow(admin) {
    const row = document.createElement('tr');
    const list = document.createElement('input');
    list.value = admin.list;
    list.setAttribute('aria-label', t('groups.admins_of', admin));
    row.append(cell(admin.group), cell(list),
               cell(button(t('groups.save_admins'), () => this.change('/api/admins', { group: admin.group, list: list.value.trim() })),
                    button(t('groups.remove_admins'), () => this.removeAdmins(admin.group))));
    return row;
  }

  async removeAdmins(group) {
    const sure = await ask(t('groups.remove_title', { group }), t('groups.remove_message', { group }),
                           [{ label: t('groups.remove_admins'), value: true, primary: true },
                            { label: t('button.cancel'), value: false }]);
    if (sure) await this.change('/api/admins', { group, list: null });
  }

  playingRow(g) {
    const row = document.createElement('tr');
    row.dataset.group = g.group;
    let progress = g.progress;
    if (g.story === this.story && g.node) {
      progress = document.createElement('a');
      progress.href = '#';
      progress.textContent = g.progress;
      progress.addEventListener('click', (e) => {
        e.preventDefault();
        this.dispatchEvent(new CustomEvent('select', { detail: { path: g.progress } }));
      });
    }
    const where = cell(progress);
    if (!g.node) {
      where.classList.add('missing');
      where.title = t('groups.no_node');
    }
    row.append(cell(g.group), cell(g.story), where, cell(g.time),
               cell(button(t('groups.reset'), () => this.confirm('reset', g)),
                    button(t('groups.stop'), () => this.confirm('stop', g))));
    return row;
  }

  async confirm(action, g) {
    const sure = await ask(t(`groups.${action}_title`, g), t(`groups.${action}_message`, g),
                           [{ label: t(`groups.${action}`), value: true, primary: true },
                            { label: t('button.cancel'), value: false }]);
    if (sure) await this.change(`/api/groups/${action}`, { group: g.group });
  }
}
