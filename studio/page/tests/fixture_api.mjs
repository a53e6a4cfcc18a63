// A stand-in for the studio's server inside the browser's routing: the built
// page files from dist/, and the API of studio/API.md answered from one story
// held in memory (text edits and new choices; no other rule of the server's).
// Only for the page's behaviour where the real server is not needed.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const kTypes = { html: 'text/html; charset=utf-8', js: 'text/javascript; charset=utf-8', css: 'text/css; charset=utf-8',
                 svg: 'image/svg+xml' };

export async function routeFixture(context, origin, story, name = '测试故事') {
  const dist = join(process.env.STUDIO_PAGE_BUILD, 'dist');
  const nodes = new Map(story.nodes.map((n) => [n.path, { ...n }]));
  const state = { revision: 1, saved: 1, start: story.start, ending: story.ending, edits: [] };
  const doc = () => ({
    name, revision: state.revision, saved_revision: state.saved, dirty: state.revision !== state.saved,
    readonly: null, encoding: 'gbk', start: state.start, ending: state.ending, nodes: [...nodes.values()],
    can_undo: state.revision > 1, can_redo: false, draft: null,
  });
  const answer = (changed, result = null) => ({
    revision: ++state.revision, dirty: true, can_undo: true, can_redo: false, result, changed, removed: [],
    start: state.start, ending: state.ending, groups: [],
  });
  const edit = (body) => {
    state.edits.push(body);
    if (body.op === 'set_text') {
      const node = nodes.get(body.path);
      node.text = body.text;
      return answer([node]);
    }
    if (body.op === 'add_child') {
      const parent = nodes.get(body.path);
      let c = 1;
      while (nodes.has(parent.path + c)) c++;
      const child = { path: parent.path + c, text: body.text, kind: 'no_text', line: 0, text_line: 0,
                      parent: parent.path, children: [] };
      nodes.set(child.path, child);
      parent.children = [...parent.children, child.path];
      parent.kind = parent.kind === 'root' ? 'root' : 'way_on';
      return answer([parent, child], { path: child.path });
    }
    return null;
  };
  await context.route(`${origin}/**`, async (route) => {
    const url = new URL(route.request().url());
    const json = (status, body) => route.fulfill({ status, contentType: 'application/json; charset=utf-8',
                                                  body: JSON.stringify(body) });
    if (!url.pathname.startsWith('/api/')) {
      const file = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
      return route.fulfill({ status: 200, contentType: kTypes[file.split('.').pop()], body: readFileSync(join(dist, file)) });
    }
    const body = route.request().postDataJSON();
    switch (url.pathname) {
      case '/api/stories': return json(200, { root: 'config/Veldrin', config: true, stories: [{ name, open: true, dirty: false }] });
      case '/api/story': return json(200, doc());
      case '/api/check': return json(200, { story: [], config: [] });
      case '/api/groups': return json(200, { admins: [], playing: [] });
      case '/api/edit': {
        if (body.revision !== state.revision) return json(409, { error: { code: 'stale', message: 'stale' } });
        const result = edit(body);
        return result ? json(200, result) : json(422, { error: { code: 'refused', message: 'not in the fixture' } });
      }
      default: return json(404, { error: { code: 'not_found', message: url.pathname } });
    }
  });
  return state;
}
