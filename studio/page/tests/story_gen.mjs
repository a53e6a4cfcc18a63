// A story of any size for the map's tests and benchmark: a tree grown breadth
// first with one to three choices per node, the same every time. Gives the
// story file's text and its nodes (path, text, parent, children).
const kPlaces = ['森林', '小河', '山洞', '木桥', '村庄', '古塔', '沼泽', '山谷', '废墟'];
const kEnding = '你终于走出了迷雾，回到了家。';

export function makeStory(count) {
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;  // the high bits: the low ones of this generator cycle
  };
  const nodes = [{ path: '1', children: [] }];
  for (let i = 0; i < nodes.length && nodes.length < count; i++) {
    // 0: a leaf, unless the tree would stop growing here
    const wanted = i === 0 ? 3 : Math.max(random(4), i === nodes.length - 1 ? 1 : 0);
    for (let c = 1; c <= wanted && nodes.length < count; c++) {
      const child = { path: nodes[i].path + c, children: [] };
      nodes[i].children.push(child.path);
      nodes.push(child);
    }
  }
  nodes.forEach((node, i) => {
    const place = kPlaces[i % kPlaces.length];
    const choices = node.children.map((path, c) => `【${c + 1}】去${kPlaces[(i + c + 1) % kPlaces.length]}`).join('');
    if (node.children.length > 0) node.text = `第${i}段：你来到${place}。${choices}`;
    else node.text = i % 3 === 0 ? kEnding : `第${i}段：${place}里起了大雾，你再也没有走出去。`;
  });
  const start = `你在${kPlaces[0]}边醒来。【1】向前【2】向左【3】向右`;
  let ini = `[1]\r\n开始=${start}\r\n结束=${kEnding}\r\n\r\n`;
  for (const node of nodes.slice(1)) ini += `[${node.path}]\r\n剧情=${node.text}\r\n\r\n`;
  nodes[0].text = '';
  for (const node of nodes) node.parent = node.path === '1' ? null : node.path.slice(0, -1);
  return { ini, nodes };
}
