// The table of what veldrin edit, veldrin story and veldrin history say.
#include "tools/change_messages.h"

namespace tools {
namespace {

// Each row holds a key, the space-separated placeholder names that fix the order of ChangeText's
// values, a Chinese text and an English text. For example, story_rename takes {story, to}. A name
// may occur twice in a text, as {id} does in story_delete, yet it is listed once. The two texts
// may use the names in different orders: replaced_hit places {path} and {key} differently in each.
// A row whose names field is empty takes no values.
constexpr term::Message kMessages[] = {
    {"group_moves", "group from to", u8"群 {group} 的进度 {from} -> {to}", "progress of group {group}: {from} -> {to}"},
    {"dry_run", "", u8"（--dry-run：什么都没有写）", "(--dry-run: nothing was written)"},
    {"backup", "file", u8"原文件保存在 {file}", "the file as it was is kept in {file}"},
    {"story_new", "story", u8"新建了故事“{story}”", "made the story \"{story}\""},
    {"story_rename", "story to", u8"“{story}”改名为“{to}”", "\"{story}\" renamed to \"{to}\""},
    {"story_copy", "story to", u8"“{story}”复制成了“{to}”", "\"{story}\" copied to \"{to}\""},
    {"story_delete", "story id", u8"“{story}”移到了回收站，编号 {id}（veldrin story restore {id} 可以恢复）",
     "\"{story}\" moved to the trash as {id} (veldrin story restore {id} brings it back)"},
    {"story_restore", "id", u8"从回收站恢复了 {id}", "brought {id} back from the trash"},
    {"story_groups", "groups", u8"在玩它的群：{groups}", "groups playing it: {groups}"},
    {"story_list_header", "", u8"故事（节点数，在玩的群数）：", "stories (nodes, groups playing):"},
    {"story_list_row", "story nodes playing draft", u8"  {story}  {nodes} 个节点，{playing} 个群在玩{draft}",
     "  {story}  {nodes} nodes, {playing} groups playing{draft}"},
    {"story_list_draft", "", u8"，有没保存的草稿", ", with a draft of unsaved edits"},
    {"trash_header", "", u8"回收站：", "the trash:"},
    {"trash_row", "id story when", u8"  {id}  {story}（删除于 {when}）", "  {id}  {story} (deleted {when})"},
    {"replaced_hit", "hit path key line before match after", u8"第 {hit} 处：[{path}] 的{key}，第 {line} 行：{before}「{match}」{after}",
     "hit {hit}: the {key} of [{path}], line {line}: {before}「{match}」{after}"},
    {"history_header", "story", u8"“{story}”的版本（新的在前）：", "versions of \"{story}\" (newest first):"},
    {"history_disk", "id size", u8"  {id}  磁盘上的文件，{size} 字节", "  {id}  the file on disk, {size} bytes"},
    {"history_backup", "id time size", u8"  {id}  备份，{time}，{size} 字节", "  {id}  backup, {time}, {size} bytes"},
    {"history_snapshot", "id time size name", u8"  {id}  快照“{name}”，{time}，{size} 字节",
     "  {id}  snapshot \"{name}\", {time}, {size} bytes"},
    {"snapshot_made", "id name", u8"存好了快照“{name}”：{id}", "kept the snapshot \"{name}\": {id}"},
    {"diff_same", "a b", u8"{a} 和 {b} 的节点和剧情都一样", "{a} and {b} have the same nodes and texts"},
    {"diff_header", "a b added removed moved changed",
     u8"从 {a} 到 {b}：新增 {added} 个节点，删除 {removed} 个，移动 {moved} 处，剧情改动 {changed} 处",
     "from {a} to {b}: {added} node(s) added, {removed} removed, {moved} moved, {changed} text(s) changed"},
    {"diff_start", "text", u8"  ~ 开始：{text}", "  ~ start: {text}"},
    {"diff_ending", "text", u8"  ~ 结束：{text}", "  ~ ending: {text}"},
    {"diff_added", "path text", u8"  + [{path}] {text}", "  + [{path}] {text}"},
    {"diff_removed", "path text", u8"  - [{path}] {text}", "  - [{path}] {text}"},
    {"diff_moved", "a b nodes", u8"  > [{a}] -> [{b}]（连同下面一共 {nodes} 个节点）", "  > [{a}] -> [{b}] ({nodes} node(s) with those below)"},
    {"diff_changed", "path text", u8"  ~ [{path}] {text}", "  ~ [{path}] {text}"},
    {"arguments", "op names", u8"veldrin {op} 需要：{names}", "veldrin {op} takes: {names}"},
};

}  // namespace

// Looks the row up by key with term::FindMessage, then fills the text for the chosen language from
// the values vector, in the order of the row's names field.
std::string ChangeText(std::string_view key, term::Language language, const std::vector<std::string>& values) {
  return term::FillMessage(term::FindMessage(kMessages, key), language, values);
}

// The row count comes from the array size, so adding a row to kMessages needs no other change
// here.
term::MessageRows ChangeMessages() { return {kMessages, sizeof kMessages / sizeof kMessages[0]}; }

}  // namespace tools
