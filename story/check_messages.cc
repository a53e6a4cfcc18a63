// The table of the checker's messages, and the filling of a row's text.
#include "story/check_messages.h"

#include "term/messages.h"

namespace story {
namespace {

// The one-letter names keep each row of the table below short. A row's severity must agree with
// the first letter of its code (E, W or N), and the message test checks this for every row.
constexpr Severity E = Severity::kError;
constexpr Severity W = Severity::kWarning;
constexpr Severity N = Severity::kNote;

// In code order; the operator guide lists the same codes with the same
// severities.
const std::vector<MessageRow> kMessages = {
    {"E000", E, "reason", u8"无法读取这个文件：{reason}", "cannot read this file: {reason}"},
    {"E000/folder", E, "", u8"无法读取：这是一个文件夹，不是文件", "cannot read this: it is a folder, not a file"},
    {"E000/missing", E, "", u8"无法读取：没有这个文件", "cannot read this: there is no such file"},
    {"E000/denied", E, "", u8"无法读取：没有读这个文件的权限", "cannot read this file: permission denied"},
    {"W001", W, "",
     u8"文件存成了带 BOM 的 UTF-8：游戏文件应当是 GBK；靠 BOM 认出 UTF-8 的读法不是每个 Windows 都有（用 --fix-encoding 转成 GBK）",
     "the file was saved as UTF-8 with a byte order mark: game files are GBK, and not every Windows reads such a file "
     "as UTF-8 (convert it with --fix-encoding)"},
    {"W001/unconvertible", W, "line character",
     u8"文件存成了带 BOM 的 UTF-8：游戏文件应当是 GBK；但第 {line} 行的{character}转不成 GBK，"
     u8"先在编辑器里把它换掉，--fix-encoding 才能转",
     "the file was saved as UTF-8 with a byte order mark: game files are GBK; but {character} on line {line} does not "
     "convert to GBK, so replace it in an editor before --fix-encoding can convert the file"},
    {"E002", E, "",
     u8"文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到（用 --fix-encoding 转成 GBK）",
     "the file was saved as UTF-8: the plugins read GBK, so every Chinese text is garbled and keys such as 剧情 are "
     "never found (convert it with --fix-encoding)"},
    {"E002/unconvertible", E, "line character",
     u8"文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到；第 {line} 行的{character}转不成 GBK，"
     u8"先在编辑器里把它换掉，--fix-encoding 才能转",
     "the file was saved as UTF-8: the plugins read GBK, so every Chinese text is garbled and keys such as 剧情 are "
     "never found; {character} on line {line} does not convert to GBK, so replace it in an editor before "
     "--fix-encoding can convert the file"},
    {"E003", E, "byte", u8"不是有效的 GBK 文本：字节 {byte} 不成字", "not valid GBK: the byte {byte} begins no character"},
    {"E004", E, "character", u8"无法转成 GBK：这一行的{character}转不成 GBK；文件没有改动，先在编辑器里把它换掉",
     "cannot convert to GBK: {character} on this line does not convert to GBK; the file is left as it was, replace "
     "it in an editor first"},
    {"E004/write", E, "", u8"无法写回转换后的文件；原文件没有改动",
     "cannot write the converted file; the file is left as it was"},
    {"N005", N, "backup", u8"已从 UTF-8 转成 GBK，原文件保存在 {backup}",
     "converted from UTF-8 to GBK, the original kept in {backup}"},
    {"W010", W, "section line", u8"节 {section} 重复：插件只读第 {line} 行的那一节，这一节的键都读不到",
     "section {section} repeated: the plugins read only the one on line {line}, no key of this one is ever read"},
    {"W011", W, "key section line", u8"键 {key} 在 {section} 里重复：插件读第 {line} 行的值",
     "key {key} repeated in {section}: the plugins read the value on line {line}"},
    {"E012", E, "bytes", u8"值有 {bytes} 字节，插件最多只读到前 10239 字节",
     "value of {bytes} bytes: the plugins read at most the first 10239"},
    {"W013", W, "section", u8"节 {section} 的名字是空的：插件读不到它",
     "section {section} has an empty name: the plugins never read it"},
    {"W014", W, "", u8"这一行在第一个节之前：插件读不到它",
     "this line comes before the first section: the plugins never read it"},
    {"E101", E, "", u8"没有 [1] 节：故事无法开始", "no section [1]: the story cannot start"},
    {"E102", E, "", u8"[1] 没有“开始”：插件会回答这个游戏没有配置",
     "[1] has no 开始: the start plugin answers that the story is not set up"},
    {"E103", E, "", u8"[1] 没有“结束”：故事永远不会结束", "[1] has no 结束: the story can never end"},
    {"E104", E, "", u8"没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束",
     "no node that can be reached has a 剧情 exactly equal to the ending text: the story can never end"},
    {"W105", W, "node text ending",
     u8"{node} 的剧情“{text}”和结束文本“{ending}”只差空白或全角半角：结束按完全相同判断，这里不会结束",
     "the text of {node}, \"{text}\", differs from the ending text, \"{ending}\", only in blanks or full-width "
     "forms: the ending needs exact equality"},
    {"E110", E, "section", u8"{section} 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”",
     "{section} has no 剧情: a player who chooses it only gets the reply that the choice leads nowhere"},
    {"E111", E, "node step", u8"{node} 永远到不了：路径上的 {step} 没有节点（没有这一节或它没有“剧情”）",
     "{node} can never be reached: {step} on its path has no node (no such section, or no 剧情 in it)"},
    {"E111/root", E, "node", u8"{node} 永远到不了：节名不以 1 开头，不在 [1] 之下",
     "{node} can never be reached: its name does not begin with 1, the root"},
    {"E112", E, "node dead_end first", u8"{node} 永远到不了：{dead_end} 没有第一个选项 {first}，是死路，队伍到那里就死亡",
     "{node} can never be reached: {dead_end} has no first choice {first}, so it is a dead end and the party dies "
     "there"},
    {"W113", W, "node ending", u8"{node} 永远到不了：{ending} 的剧情等于结束文本，故事在那里结束",
     "{node} can never be reached: the text of {ending} equals the ending text, so the story ends there"},
    {"E114", E, "node fixed",
     u8"{node} 永远到不了：节名里有全角数字，选项是半角数字（应当写成 {fixed}）",
     "{node} can never be reached: its name holds full-width digits, and choices are ASCII digits (write {fixed})"},
    {"E115", E, "node fixed",
     u8"{node} 永远到不了：节名里有全角空格，插件只去掉半角空格（应当写成 {fixed}）",
     "{node} can never be reached: its name holds a full-width space, and the plugins remove only ASCII blanks "
     "(write {fixed})"},
    {"W120", W, "section key", u8"插件不会读 {section} 里的键 {key}（写错了？）",
     "the plugins never read the key {key} of {section} (a typo?)"},
    {"W121", W, "", u8"这一行没有“=”，插件不读它（一段剧情必须写在同一行）",
     "this line has no \"=\" and is never read (a text must stay on one line)"},
    {"W122", W, "key",
     u8"这一行的等号是全角的“＝”：插件只认半角的“=”，读不到键 {key}",
     "this line has a full-width equals sign \"＝\": the plugins take only \"=\", so the key {key} is never read"},
    {"W123", W, "line fixed",
     u8"{line} 用的是全角括号：插件只认半角的“[]”，不把这一行当节头，它下面的键都算进了上一节（应当写成 {fixed}）",
     "{line} has full-width brackets: the plugins take only \"[]\", so this line opens no section and the keys below "
     "it belong to the section before (write {fixed})"},
    {"W124", W, "key fixed",
     u8"键 {key} 里有全角空格：插件只去掉半角空格，读 {fixed} 时找不到它",
     "the key {key} holds a full-width space: the plugins remove only ASCII blanks, so a read of {fixed} never finds "
     "it"},
    {"W130", W, "node top missing", u8"{node} 的选项编号有缺口：有 {top}，没有 {missing}",
     "the choices of {node} have a gap: {top} but no {missing}"},
    {"W131", W, "node parent", u8"{node} 是 {parent} 的选项 0：选项最好从 1 开始",
     "{node} is choice 0 of {parent}: number choices from 1"},
    {"W131/two_digits", W, "node parent above",
     u8"{node} 是 {parent} 的选项 0：它的路径也是 {above} 的两位数选项，选项最好从 1 开始",
     "{node} is choice 0 of {parent}: its path is also a two-digit choice at {above}; number choices from 1"},
    {"W132", W, "node parent first",
     u8"{node} 是 {parent} 的第十个选项：路径 {node} 也是 {first} 之后的选项 0，选项最多用 1 到 9",
     "{node} is the tenth choice of {parent}: the same path is choice 0 after {first}; keep choices to 1-9"},
    {"W133", W, "node at choice", u8"{node} 只能在 {at} 发多字符的选项 {choice} 到达：路径不记选项的边界，容易混淆",
     "{node} is reached only by the choice {choice} of more than one character at {at}: paths record no boundaries "
     "between choices"},
    {"N140", N, "node text", u8"{node} 是死路，队伍在这里死亡并回到开始：“{text}”",
     "{node} is a dead end, the party dies here and goes back to the start: \"{text}\""},
    {"W150", W, "text label child",
     u8"{text}里有 {label}，但没有选项 {child}：群选了它只会得到“你这是选到哪里去了。”",
     "{text} offers {label}, but there is no choice {child}: a group that takes it only gets the reply that the "
     "choice leads nowhere"},
    {"W151", W, "text child label",
     u8"{text}用【1】【2】这样的标签列出选项，却没有给选项 {child} 标上 {label}：群不知道有这个选项",
     "{text} lists its choices with labels such as 【1】, but has no {label} for the choice {child}: the group is "
     "never told of it"},
    {"W152", W, "text label count", u8"{text}里 {label} 出现了 {count} 次：一个数字只通向一个选项",
     "{text} offers {label} {count} times: one number leads to one choice only"},
    {"N153", N, "text order",
     u8"{text}里的选项标签是 {order}，没有从小到大排（交换选项以后常会这样；每个数字仍然通向它自己的选项）",
     "the labels of {text} come as {order}, not from the lowest up (as after swapping choices; each number still "
     "leads to its own choice)"},
    {"W160", W, "text characters limit",
     u8"{text}有 {characters} 个字符，超过一条群消息能稳妥发出的 {limit} 个：群里可能只收到一部分，甚至整条收不到",
     "{text} has {characters} characters, more than the {limit} one chat message can safely hold: the group may get "
     "part of it, or none of it"},
    {"W160/death", W, "text characters limit",
     u8"{text}连同插件接在后面的死亡提示有 {characters} 个字符，超过一条群消息能稳妥发出的 {limit} 个：群里可能只收到一部分，甚至整条收不到",
     "{text} with the death notice the plugins add after it has {characters} characters, more than the {limit} one "
     "chat message can safely hold: the group may get part of it, or none of it"},
    {"W160/ending", W, "text characters limit",
     u8"{text}连同插件接在后面的“本次大冒险结束。”有 {characters} 个字符，超过一条群消息能稳妥发出的 {limit} 个：群里可能只收到一部分，甚至整条收不到",
     "{text} with the closing line the plugins add after it (本次大冒险结束。) has {characters} characters, more than "
     "the {limit} one chat message can safely hold: the group may get part of it, or none of it"},
    {"E201", E, "", u8"没有“群生存权限管理”节：谁都不能开始游戏", "no section 群生存权限管理: nobody can start a story"},
    {"W202", W, "group", u8"群 {group} 的管理列表是空的：这个群不能开始游戏",
     "the administrator list of group {group} is empty: the group cannot start a story"},
    {"W202/no_group", W, "", u8"“群生存权限管理”里没有任何群：谁都不能开始游戏",
     "群生存权限管理 names no group: nobody can start a story"},
    {"W203", W, "group member", u8"群 {group} 的管理列表里有空的或带空格的账号 {member}：它不会和任何发言人相同",
     "the administrator list of group {group} holds an empty or blank-holding member {member}: it never equals a "
     "sender"},
    {"E204", E, "group story", u8"群 {group} 的游戏文件 {story}.ini 不存在",
     "the story file {story}.ini of group {group} does not exist"},
    {"E205", E, "group story", u8"群 {group} 的游戏 {story} 会离开配置目录：插件拒绝读它",
     "the story {story} of group {group} leaves the configuration folder: the plugins refuse it"},
    {"E206", E, "group progress story",
     u8"群 {group} 的进度 {progress} 在游戏 {story} 里已经没有了：这个群的每个选择都会得到“你这是选到哪里去了。”",
     "the progress {progress} of group {group} is no longer a node of the story {story}: every choice of the group "
     "leads nowhere"},
    {"E301", E, "route expected actual", u8"路线{route}走不到它的结果了：应当{expected}，现在{actual}",
     "the route {route} no longer ends as it says: it should end {expected}, but now ends {actual}"},
    {"E301/refused", E, "route step at choice path",
     u8"路线{route}走不通了：第 {step} 步在 {at} 选 {choice}，故事里没有有剧情的 {path}，插件回答“你这是选到哪里去了。”",
     "the route {route} is blocked: step {step} chooses {choice} at {at}, and the story has no node {path} with a "
     "text (the plugin answers that the choice leads nowhere)"},
    {"E301/ended", E, "route step end", u8"路线{route}走不完了：这一轮在第 {step} 步就{end}，后面的选择都走不到",
     "the route {route} is cut short: its run ends {end} at step {step}, so the choices after it are never taken"},
    {"E301/start", E, "route from", u8"路线{route}的起点 {from} 不是故事里有剧情的节点",
     "the route {route} starts at {from}, which is no node of the story with a text"},
    {"E302", E, "",
     u8"路线文件存成了 UTF-8：它和故事文件一样要存成 GBK（记事本里叫 ANSI），这个文件里的路线都没有读",
     "the routes file was saved as UTF-8: like a story file it must be GBK (ANSI in Notepad); none of its routes "
     "was read"},
    {"E302/invalid", E, "byte", u8"路线文件不是有效的 GBK 文本（字节 {byte} 不成字）：这个文件里的路线都没有读",
     "the routes file is not valid GBK (the byte {byte} begins no character): none of its routes was read"},
    {"E303", E, "route", u8"路线{route}没有“结果”（结局、死亡或停在）：这条路线没有读",
     "the route {route} has no 结果 (结局, 死亡 or 停在): it was not read"},
    {"E303/end", E, "route value",
     u8"路线{route}的结果“{value}”看不懂：应当是结局、死亡或停在，后面可以跟选择走到的节点；这条路线没有读",
     "the route {route} has the 结果 \"{value}\", which is none of 结局, 死亡 and 停在 (optionally followed by the "
     "node its choices lead to): it was not read"},
    {"E303/path", E, "route path walked",
     u8"路线{route}的结果写着 {path}，它的选择却走到 {walked}：不知道哪个是对的，这条路线没有读",
     "the route {route} names {path} in its 结果, but its choices lead to {walked}: which of them is meant is not "
     "known, so it was not read"},
    {"W304", W, "key", u8"路线文件里的键 {key} 不会被读（路线只有 从、选择、结果）",
     "the key {key} of the routes file is never read (a route has only 从, 选择 and 结果)"},
    {"W304/line", W, "", u8"这一行不会被读：它不在任何路线里、节名是空的，或者没有“=”",
     "this line is never read: it lies in no route, names an empty section, or has no \"=\""},
    {"W304/repeated", W, "route line", u8"路线{route}重复了：只读第 {line} 行的那一条",
     "the route {route} is repeated: only the one on line {line} is read"},
    {"W304/key_repeated", W, "key route line", u8"路线{route}里的键 {key} 重复了：只读第 {line} 行的",
     "the key {key} is repeated in the route {route}: only the one on line {line} is read"},
};

}  // namespace

const std::vector<MessageRow>& MessageTable() { return kMessages; }

// Cuts the key at its first '/'. When there is no '/', find returns npos and substr(0, npos) keeps
// the whole key. So "E111/root" gives "E111", and "W010" stays "W010". Every wording of one code
// therefore reports the same stable code.
std::string_view CodeOf(std::string_view key) { return key.substr(0, key.find('/')); }

// Gives the lowercase word that FormatDiagnostic prints and that the guide's code list is compared
// against.
const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  // kNote breaks out of the switch instead of returning. A value outside the three enumerators
  // also falls through to here, so the function always returns a string rather than running off
  // its end.
  return "note";
}

// Builds a diagnostic from a row of the table. The lookup uses the full key, so a further wording
// such as "E111/root" gets its own text and severity while sharing the code "E111".
Diagnostic MakeDiagnostic(const std::string& file, int line, std::string_view key, Language language,
                          const std::vector<std::string>& values) {
  // The row is found by the exact key string. The table is searched, not indexed, so the order of
  // rows has no effect on the lookup.
  const MessageRow& row = term::FindMessage(kMessages, key);
  return {file, line < 1 ? 1 : line, row.severity, std::string(CodeOf(key)),
          term::FillMessage({row.key, row.values, row.zh, row.en}, language, values)};
}

std::string FormatDiagnostic(const Diagnostic& d) {
  return d.file + ":" + std::to_string(d.line) + ": " + SeverityName(d.severity) + " " + d.code + ": " + d.message;
}

}  // namespace story
