// The studio's messages, one row per code: the names of the problem's values
// in their order, and the text in Chinese and English with {name} where a
// value goes. The API's refusals, the files', and the server's own (its
// access checks and the playtests).
#include "studio/problem.h"

#include "term/messages.h"

namespace studio {
namespace {

// One row per code: the code, the names of its values separated by spaces (empty when it takes
// none), then the Chinese and the English text. The names give the order of Problem::args, not the
// order in which the placeholders appear. For example, no_later_choice lists path then parent,
// while both texts name {parent} first, so args {"12", "1"} read "[1] has no choice after [12]". A
// name may be used more than once, as {story} is in no_such_story. In unstartable_name, "\\r" is
// an escaped backslash, so the reader sees the letters \r and not a carriage return.
constexpr term::Message kMessages[] = {
    {"no_such_node", "path", u8"故事里没有节点 [{path}]", "the story has no node [{path}]"},
    {"not_a_path", "path", u8"[{path}] 不是故事里的路径：路径从 1 开始，每个选项一个字", "[{path}] is no path of the story: paths begin with 1, one character per choice"},
    {"root", "", u8"[1] 是故事的开头，不能删除、移动或互换", "[1] is the start of the story: it cannot be deleted, moved or swapped"},
    {"text_line_break", "", u8"文本里有换行：插件只读到换行之前，一段文本必须写在同一行", "the text holds a line break: the plugins read only up to it, a text must stay on one line"},
    {"text_zero_byte", "", u8"文本里有零字节：插件只读到它之前", "the text holds a zero byte: the plugins read only up to it"},
    {"text_too_long", "bytes", u8"文本有 {bytes} 字节（GBK），插件最多只读前 10239 字节", "the text has {bytes} bytes in GBK: the plugins read at most the first 10239"},
    {"text_not_gbk", "text", u8"“{text}”在 GBK 里没有：插件显示不了它", "\"{text}\" has no GBK form: the plugins cannot show it"},
    {"tenth_child", "path", u8"[{path}] 已经有选项 1 到 9：第十个选项要打“10”，和先选 1 再选 0 是同一条路径", "[{path}] has choices 1 to 9 already: a tenth is typed \"10\", the same path as choosing 1 and then 0"},
    {"choice_zero", "path", u8"[{path}] 以 0 结尾：选项只能是 1 到 9", "[{path}] ends in 0: choices are 1 to 9"},
    {"choice_not_digit", "path", u8"[{path}] 不以 1 到 9 结尾：这里的选项只能是 1 到 9", "[{path}] does not end in 1 to 9: choices here are 1 to 9"},
    {"target_exists", "path", u8"[{path}] 已经存在", "[{path}] exists already"},
    {"target_parent_missing", "path parent", u8"[{path}] 的上一层 [{parent}] 不存在", "[{parent}], the node above [{path}], does not exist"},
    {"into_own_subtree", "from to", u8"不能把 [{from}] 移动或复制到它自己下面的 [{to}]", "[{from}] cannot be moved or copied to [{to}], which lies below it"},
    {"same_place", "path", u8"[{path}] 已经在那里", "[{path}] is there already"},
    {"nested", "a b", u8"[{a}] 和 [{b}] 一个在另一个下面，不能互换", "[{a}] and [{b}] lie one below the other: they cannot swap"},
    {"no_gap", "path", u8"[{path}] 已经有了：那里没有要补的缺口", "[{path}] is there already: there is no gap to close"},
    {"no_later_choice", "path parent", u8"[{parent}] 在 [{path}] 后面没有选项：没有要往前挪的", "[{parent}] has no choice after [{path}]: nothing moves down into it"},
    {"empty_search", "", u8"要查找的文字是空的", "the text to find is empty"},
    {"text_not_found", "text", u8"故事的剧情、开始和结束里都没有“{text}”", "no text of the story holds \"{text}\""},
    {"no_such_hit", "hit hits", u8"没有第 {hit} 处：一共只找到 {hits} 处", "there is no hit {hit}: {hits} were found"},
    {"bad_numbers", "numbers", u8"“{numbers}”不是用逗号隔开的编号（比如 1,3）", "\"{numbers}\" is no list of numbers joined by commas (such as 1,3)"},
    {"replaced_too_long", "path key bytes",
     u8"替换以后 [{path}] 的“{key}”有 {bytes} 字节（GBK），插件最多只读前 10239 字节：这个故事一处都没有替换",
     "after the replacement the {key} of [{path}] would have {bytes} bytes in GBK, and the plugins read at most the "
     "first 10239: nothing was replaced in this story"},
    {"labels_followed", "paths", u8"这些节点剧情里的选项标签已跟着改：{paths}", "the choice labels in the texts of these nodes were renumbered with it: {paths}"},
    {"not_written_back", "", u8"改动后读出来的和要写的不一样，所以没有改（请报告这个问题）", "the change would not read back as written, so nothing was changed (please report this)"},
    {"file_utf8", "", u8"文件存成了没有 BOM 的 UTF-8：插件按 GBK 读，读到的是乱码；先用 veldrin check --fix-encoding 转成 GBK", "the file is UTF-8 without a byte order mark: the plugins read it as GBK and get garbled text; convert it with veldrin check --fix-encoding first"},
    {"file_utf16", "", u8"文件是 UTF-16：这里只能看不能改；请在编辑器里另存为 GBK", "the file is UTF-16: it can be read here but not edited; save it as GBK in an editor"},
    {"file_not_gbk", "line", u8"第 {line} 行不是有效的 GBK：这里只能看不能改，免得改坏它", "line {line} is not valid GBK: the file can be read here but not edited, so that nothing is spoilt"},
    {"file_zero_byte", "line", u8"第 {line} 行有零字节：这里只能看不能改", "line {line} holds a zero byte: the file can be read here but not edited"},
    {"file_repeated_section", "section first again", u8"节 [{section}] 出现了两次（第 {first} 行和第 {again} 行），插件只读第一个：先在编辑器里合并它们，这里只能看不能改", "section [{section}] appears twice (lines {first} and {again}) and the plugins read only the first: merge them in an editor first; it can be read here but not edited"},
    {"no_such_story", "story", u8"没有故事“{story}”（配置目录里没有 {story}.ini）", "there is no story \"{story}\" ({story}.ini is not in the configuration folder)"},
    {"unsafe_name", "story", u8"故事名“{story}”会离开配置目录，插件也不会读它", "the story name \"{story}\" leaves the configuration folder; the plugins refuse it too"},
    {"bad_story_name", "story", u8"故事名“{story}”里有控制字符（比如零字节或换行）：不能用作故事名", "the story name \"{story}\" holds a control character (a zero byte or a line break, say): it cannot name a story"},
    {"main_config_not_story", "story", u8"“{story}”是主配置文件（生存配置.ini），不是故事", "\"{story}\" is the main configuration file (生存配置.ini), not a story"},
    {"outside_root", "story", u8"故事“{story}”经过链接指到了配置目录外面：工作室只读写配置目录里的文件", "the story \"{story}\" leads through a link out of the configuration folder: the studio reads and writes only files inside it"},
    {"read_only", "file", u8"{file} 是只读的：工作室不会替换它，文件保持原样；要保存，先去掉它的只读属性", "{file} is read-only: the studio does not replace it, and it is as it was; to save, make it writable first"},
    {"save_finished", "story groups", u8"上次保存“{story}”时工作室被打断了：故事已经写好，这次启动时把 {groups} 个群的进度也写好了", "the last save of \"{story}\" was interrupted: the story had been written, and this start wrote the progress of {groups} group(s) too"},
    {"save_not_begun", "story", u8"上次保存“{story}”时工作室被打断了，故事文件还没有写：它保持原样，没保存的改动在草稿里", "the last save of \"{story}\" was interrupted before the story was written: the file is as it was, and the unsaved edits are in the draft"},
    {"save_superseded", "story", u8"上次保存“{story}”时工作室被打断了，之后故事文件又被别的程序改过：群的进度没有动，请检查一下", "the last save of \"{story}\" was interrupted, and the file was changed by another program since: the groups were left as they are; please check them"},
    {"group_not_written", "story group move", u8"故事“{story}”已经保存，但群 {group} 的进度（{move}）没有写进主配置文件；工作室下次启动时会再试", "the story \"{story}\" was saved, but the progress of group {group} ({move}) was not written to the main configuration file; the studio tries again at its next start"},
    {"file_missing", "file", u8"文件 {file} 不存在", "the file {file} does not exist"},
    {"not_a_file", "file", u8"{file} 不是文件", "{file} is not a file"},
    {"not_story_file", "file", u8"{file} 不是插件会读的故事文件（配置文件夹里的“故事名.ini”），改了也不会写回它", "{file} is not a story file the plugins would read (NAME.ini in the configuration folder), so an edit could not be written back to it"},
    {"read_failed", "file reason", u8"读不了 {file}：{reason}", "cannot read {file}: {reason}"},
    {"write_failed", "file call reason", u8"写 {file} 失败（{call}）：{reason}；文件保持原样", "writing {file} failed ({call}): {reason}; the file is as it was"},
    {"changed_on_disk", "story", u8"“{story}”在你打开之后被别的程序改过了：重新载入（放弃这里的改动），还是用这里的版本覆盖它？", "\"{story}\" was changed on disk since you opened it: reload it (dropping the edits here), or overwrite it with the version here?"},
    {"no_draft", "story", u8"“{story}”没有草稿", "\"{story}\" has no draft"},
    {"draft_pending", "story", u8"“{story}”有上次没保存的草稿：先选择恢复还是丢弃它", "\"{story}\" has a draft of unsaved edits from before: restore or discard it first"},
    {"no_run_directory", "dir", u8"运行目录里没有 config/Veldrin 文件夹：{dir}", "the run directory has no config/Veldrin folder: {dir}"},
    {"unstartable_name", "story", u8"故事名“{story}”里有空格或 \\r、\\n：群里的开始命令会把它们去掉，这个名字的故事没法开始", "the story name \"{story}\" holds a space or \\r or \\n: the start command takes them out, so no group could start a story of that name"},
    {"story_exists", "story", u8"已经有故事“{story}”了", "there is a story \"{story}\" already"},
    {"story_unsaved", "story", u8"“{story}”有没保存的改动：先保存或撤销它们", "\"{story}\" has unsaved edits: save or undo them first"},
    {"not_in_trash", "id", u8"回收站里没有 {id}", "there is no {id} in the trash"},
    {"rename_finished", "from to", u8"上次把“{from}”改名为“{to}”时工作室被打断了：这次启动时把在玩它的群也改好了", "the last rename of \"{from}\" to \"{to}\" was interrupted: this start moved the groups playing it too"},
    {"groups_choice_stale", "", u8"这个改动之后故事又改过了：群的去向只能在改动之后马上改", "the story changed after that edit: where its groups go can be changed only right after it"},
    {"no_such_version", "story id", u8"“{story}”没有版本 {id}（veldrin history 列出它的版本）", "\"{story}\" has no version {id} (veldrin history lists its versions)"},
    {"bad_snapshot_name", "name longest", u8"快照名“{name}”不能用：不能是空的，不能有换行等控制字符，最长 {longest} 字节", "the snapshot name \"{name}\" cannot be used: it must not be empty or hold a line break or another control character, and has at most {longest} bytes"},
    {"root_subtree", "", u8"[1] 和它下面的节就是整个故事：请恢复整个版本", "[1] with every section below it is the whole story: restore the whole version instead"},
    {"version_encoding", "", u8"这个版本和现在的故事编码不同（一个是 GBK，一个是带 BOM 的 UTF-8）：只能恢复整个版本，或者一个节点的剧情", "this version and the story have different encodings (GBK and UTF-8 with a byte order mark): only the whole version, or a node's text, can be restored"},
    {"nothing_to_undo", "", u8"没有可以撤销的改动", "nothing to undo"},
    {"nothing_to_redo", "", u8"没有可以重做的改动", "nothing to redo"},
    {"bad_group", "group", u8"群号“{group}”不能用：不能是空的，不能有换行、“=”、“[”、“]”，两头不能有空格", "the group \"{group}\" cannot be used: it must not be empty or hold a line break, \"=\", \"[\" or \"]\", or blanks at its ends"},
    {"stale", "revision", u8"页面上的故事不是最新的（现在是第 {revision} 版）：请重新载入页面", "the page shows an older state of the story (it is at revision {revision} now): reload the page"},
    {"bad_json", "", u8"请求不是有效的 JSON 对象", "the request is not a valid JSON object"},
    {"bad_field", "field", u8"请求缺少“{field}”，或者它的类型不对", "the request lacks \"{field}\" or it has the wrong type"},
    {"unknown_op", "op", u8"不认识的操作“{op}”", "unknown operation \"{op}\""},
    {"not_found", "", u8"这个地址上什么都没有", "there is nothing at this address"},
    {"bad_method", "", u8"这里不接受这种请求方法", "this method is not allowed here"},
    {"wrong_host", "", u8"只接受发往 127.0.0.1 或 localhost 的请求", "only requests to 127.0.0.1 or localhost are served"},
    {"cross_site", "", u8"拒绝来自其他网站的请求", "requests from other sites are refused"},
    {"wrong_origin", "", u8"修改请求必须来自工作室自己的页面", "changes must come from the studio's own page"},
    {"unauthorized", "", u8"请打开 veldrin studio 打印的地址（带 token 的那个）",
     "open the address that veldrin studio printed (the one with the token)"},
    {"bad_request", "", u8"请求格式不对", "the request is malformed"},
    {"bad_path", "", u8"路径不对", "the path is not valid"},
    {"too_large", "", u8"请求太大", "the request is too large"},
    {"header_too_large", "", u8"请求头太大", "the request header is too large"},
    {"timeout", "", u8"请求没有在限定时间内到达", "the request did not arrive in time"},
    {"unsupported_encoding", "", u8"请求的正文用了不支持的编码（只接受 chunked 分块，不接受压缩）",
     "the request's body uses an encoding that is not supported (only chunked transfer, no compression)"},
    {"unknown_session", "", u8"没有这个试玩（可能已经结束）", "there is no such playtest (it may have ended)"},
    {"bad_line", "", u8"一次只能发一行", "send one line at a time"},
    {"playtest_failed", "reason", u8"无法开始试玩：{reason}", "the playtest could not start: {reason}"},
    {"playtest_ended", "", u8"试玩进程结束了", "the playtest process ended"},
    {"playtest_silent", "", u8"试玩进程没有及时回答，已经结束它（插件是否弹出了错误框？）",
     "the playtest process did not answer in time and was ended (did a plugin show an error box?)"},
    {"routes_file_unreadable", "file", u8"路线文件 {file} 不是 GBK，读不出路线：先在编辑器里把它存成 GBK（记事本里叫 ANSI）",
     "the routes file {file} is not GBK, so no route can be read from it: save it as GBK (ANSI in Notepad) first"},
    {"route_exists", "route", u8"已经有一条叫{route}的路线了：换一个名字", "a route named {route} exists already: choose another name"},
    {"bad_route_name", "route", u8"路线名{route}不能用：不能是空的，不能有换行，两头不能有空格（选择里也不能有 Tab）",
     "the route name {route} cannot be used: it must not be empty, hold a line break or have blanks at its ends (and no "
     "choice may hold a tab)"},
    {"route_needs_save", "route",
     u8"路线{route}经过上次保存以后改了名又新加的节点，路线文件是按已保存的故事记的，写不下它：先保存故事，再保存这条路线",
     "the route {route} passes nodes renamed and then added anew since the last save, which the routes file (kept in "
     "the terms of the saved story) cannot name: save the story first, then the route"},
    {"no_such_route", "route", u8"没有叫{route}的路线", "there is no route named {route}"},
    {"route_empty", "", u8"这次试玩没有走出任何一步：没有可以保存的路线", "this playtest took no step: there is no route to save"},
    {"playtest_outdated", "", u8"这次试玩之后故事又改过了：用同样的选择重玩一次，再保存路线",
     "the story changed after this playtest: play it again with the same choices, then save the route"},
    {"replay_error", "step text", u8"重玩到第 {step} 步时试玩出错了：{text}", "the replay failed at step {step}: {text}"},
    {"replay_differs", "step expected got", u8"第 {step} 步插件和走法不一样：走法说{expected}，插件发的是“{got}”",
     "at step {step} the plugins did otherwise than the walk: the walk says {expected}, the plugins sent \"{got}\""},
    {"replay_no_node", "path", u8"不接受这个选择（没有 {path}）", "the choice is refused (there is no {path})"},
    {"internal", "reason", u8"内部错误：{reason}（请报告这个问题）", "internal error: {reason} (please report this)"},
};

}  // namespace

// Finds the row for problem.code and fills the text of `language` with problem.args, matched to
// the row's names in order. Traced with replay_differs and args {"2", "at the ending [111]",
// "你这是选到哪里去了。"}, the English text reads "at step 2 the plugins did otherwise than the walk: the
// walk says at the ending [111], the plugins sent "你这是选到哪里去了。"". That is the message the routes
// API test expects, so rewording a row changes what such tests compare against.
std::string Describe(const Problem& problem, Language language) {
  // The language is picked on each call, so the same Problem can be worded for each request. The
  // args stay UTF-8 whichever text is chosen, and they go in as given, so one value can be a
  // message already worded. For example, replay_error with {"1", "the playtest process ended"}
  // reads "the replay failed at step 1: the playtest process ended". Clients and tests match on
  // the codes (route_exists, not_a_file, bad_field), so a code must keep its spelling even when
  // its texts change.
  return term::FillMessage(term::FindMessage(kMessages, problem.code), language, problem.args);
}

// Hands out the table as its first row and its row count. The count is the array's size over one
// row's size, worked out at compile time, so it follows every row added or removed without a
// separate constant to keep in step. The table has static storage, so the pointer stays valid for
// the whole run.
term::MessageRows StudioMessages() { return {kMessages, sizeof kMessages / sizeof kMessages[0]}; }

// Only the "lang" entry of the query is read; every other key is ignored.
Language LanguageOf(const std::map<std::string, std::string>& query) {
  // find reads the const map without inserting, and it tells a missing key apart from an empty
  // value.
  const auto lang = query.find("lang");
  // Only the exact value "en" selects English. "EN", "en-US", an empty value or no lang at all
  // fall back to Chinese, so an odd query still gets an answer in some language instead of a
  // refusal.
  return lang != query.end() && lang->second == "en" ? Language::kEnglish : Language::kChinese;
}

}  // namespace studio
