// The small pieces of the page's tables: a cell and a button.

export function cell(...content) {
  const td = document.createElement('td');
  td.append(...content);
  return td;
}

export function button(label, action, disabled = false) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  b.disabled = disabled;
  b.addEventListener('click', action);
  return b;
}
