// Questions to the operator in a modal dialog: a choice among buttons, or a
// short text. Each answers a promise; Escape answers null.
const dialog = () => document.getElementById('prompt');

// buttons: [{label, value, primary}]; resolves to the value of the one chosen.
// The primary button has the focus.
export function ask(title, message, buttons) {
  const box = dialog();
  box.replaceChildren();
  const heading = document.createElement('h2');
  heading.textContent = title;
  const text = document.createElement('p');
  text.className = 'prompt-message';
  text.textContent = message;
  const row = document.createElement('div');
  row.className = 'prompt-buttons';
  box.append(heading, text, row);
  return new Promise((resolve) => {
    for (const button of buttons) {
      const element = document.createElement('button');
      element.type = 'button';
      element.textContent = button.label;
      element.dataset.value = String(button.value);
      if (button.primary) element.className = 'primary';
      element.addEventListener('click', () => box.close(String(button.value)));
      row.append(element);
    }
    box.addEventListener('close', () => {
      const chosen = buttons.find((b) => String(b.value) === box.returnValue);
      resolve(chosen ? chosen.value : null);
    }, { once: true });
    box.returnValue = '';
    box.showModal();
    const primary = row.querySelector('.primary');
    if (primary) primary.focus();
  });
}

// Resolves to the text entered, or null when cancelled.
export function askText(title, label, value, ok, cancel) {
  return askFields(title, [{ name: 'answer', label, value }], ok, cancel).then((a) => (a ? a.answer : null));
}

// fields: [{name, label, value, keepBlanks}]; resolves to {name: text} of
// the texts entered, or null when cancelled. A name or a path is trimmed; a
// story's text (keepBlanks) is the author's to the last space.
export function askFields(title, fields, ok, cancel) {
  const box = dialog();
  box.replaceChildren();
  const form = document.createElement('form');
  form.method = 'dialog';
  const heading = document.createElement('h2');
  heading.textContent = title;
  form.append(heading);
  const inputs = fields.map(({ name, label, value, keepBlanks }) => {
    const caption = document.createElement('label');
    caption.textContent = label;
    const input = document.createElement('input');
    input.name = name;
    input.value = value || '';
    input.autocomplete = 'off';
    input.dataset.keepBlanks = keepBlanks ? 'yes' : '';
    caption.append(input);
    form.append(caption);
    return input;
  });
  const row = document.createElement('div');
  row.className = 'prompt-buttons';
  const okButton = document.createElement('button');
  okButton.className = 'primary';
  okButton.value = 'ok';
  okButton.textContent = ok;
  const cancelButton = document.createElement('button');
  cancelButton.value = 'cancel';
  cancelButton.textContent = cancel;
  row.append(okButton, cancelButton);
  form.append(row);
  box.append(form);
  return new Promise((resolve) => {
    box.addEventListener('close', () => {
      if (box.returnValue !== 'ok') return resolve(null);
      resolve(Object.fromEntries(inputs.map((input) => [input.name, input.dataset.keepBlanks ? input.value : input.value.trim()])));
    }, { once: true });
    box.returnValue = '';
    box.showModal();
    inputs[0].select();
  });
}
