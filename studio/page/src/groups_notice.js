// The notice of the groups in play that the last edit touched: which ones,
// where they go, and the other way (they follow the edit, or stay where they
// stand), which is one request for that edit. The notice belongs to its
// edit: once anything else changed the document, it goes.
import { t } from './i18n.js';

export class GroupsNotice {
  constructor(box, report) {
    this.box = box;
    this.report = report;
    this.session = null;
    this.revision = null;  // the document's revision the notice's edit made
    this.effect = null;    // what following means for that edit
  }

  attach(session) {
    this.hide();
    this.session = session;
    session.addEventListener('changed', (e) => { if (e.detail.answer.revision !== this.revision) this.hide(); });
    session.addEventListener('loaded', () => this.hide());
  }

  hide() {
    this.box.hidden = true;
    this.box.replaceChildren();
    this.revision = null;
  }

  // The answer of an edit, or of a change of its groups' way.
  show(answer) {
    this.hide();
    const groups = answer.groups || [];
    if (groups.length === 0) return;
    if (answer.group_effect) this.effect = answer.group_effect;
    this.revision = answer.revision;
    const heading = document.createElement('p');
    heading.textContent = t(`groups_notice.${answer.group_choice === 'leave' ? 'leave' : this.effect}`,
                            { count: groups.length });
    const list = document.createElement('ul');
    for (const g of groups) {
      const item = document.createElement('li');
      item.textContent = g.becomes === null ? t('groups_notice.stays', g) : t('groups_notice.becomes', g);
      list.append(item);
    }
    const other = answer.group_choice === 'leave' ? 'follow' : 'leave';
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = t(`groups_notice.switch_${other}`);
    button.addEventListener('click', () => this.choose(other));
    this.box.append(heading, list, button);
    this.box.hidden = false;
  }

  async choose(way) {
    try {
      this.show(await this.session.change('/api/edit/groups', { groups: way }));
    } catch (e) {
      this.report(e);
    }
  }
}
