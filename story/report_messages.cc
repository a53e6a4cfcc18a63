// The table of the checker's words beside its diagnostics.
#include "story/report_messages.h"

#include <iterator>

namespace story {
namespace {

constexpr term::Message kMessages[] = {
    // The summary of a story and the walk of its paths.
    {"summary", "file nodes reached endings deaths",
     u8"{file} 的摘要：节点 {nodes} 个（含开头 [1]），能到达 {reached} 个，结局 {endings} 个，死亡 {deaths} 个",
     "summary of {file}: {nodes} nodes (the root [1] included), {reached} reachable, {endings} endings, {deaths} "
     "deaths"},
    {"deepest", "depth path", u8"最深路径：{depth} 步，到 [{path}]", "deepest path: {depth} choices, to [{path}]"},
    {"longest", "characters path line", u8"最长剧情：{characters} 字，在 [{path}] 第 {line} 行",
     "longest text: {characters} characters, in [{path}] on line {line}"},
    {"paths", "", u8"每条路径（从 [1] 起的选择）：", "every path (the choices from [1]):"},
    {"path_to_ending", "choices path line", u8"  结局  {choices}  [{path}] 第 {line} 行",
     "  ending  {choices}  [{path}] line {line}"},
    {"path_to_death", "choices path line", u8"  死亡  {choices}  [{path}] 第 {line} 行",
     "  death   {choices}  [{path}] line {line}"},
    {"shortest", "choices depth", u8"最短的结局路径：{choices}（{depth} 步）",
     "shortest path to an ending: {choices} ({depth} choices)"},
    {"no_ending", "", u8"没有任何路径到达结局", "no path reaches an ending"},

    // The line of a file without errors or warnings, with what it holds.
    {"clean", "file holds notes", u8"{file}：没有错误或警告（{holds}提示 {notes} 条）",
     "{file}: no errors or warnings ({holds}{notes} notes)"},
    {"story_holds", "nodes endings deaths", u8"节点 {nodes} 个，结局 {endings} 个，死亡 {deaths} 个；",
     "{nodes} nodes, {endings} endings, {deaths} deaths; "},
    {"config_holds", "groups playing", u8"有管理列表的群 {groups} 个，正在玩的群 {playing} 个；",
     "{groups} groups with administrators, {playing} playing now; "},

    // What messages show in place of a character that cannot be seen.
    {"full_width_space", "", u8"［全角空格］", "[full-width space]"},
    {"tab", "", u8"［Tab］", "[tab]"},
    {"control", "code", u8"［{code}］", "[{code}]"},
    {"utf8_character", "character code", u8"“{character}”（{code}）", "\"{character}\" ({code})"},
    {"not_utf8", "code", u8"不是 UTF-8 的字节“{code}”", "the byte {code}, which is no UTF-8,"},
};

}  // namespace

std::string ReportText(std::string_view key, term::Language language, const std::vector<std::string>& values) {
  return term::FillMessage(term::FindMessage(kMessages, key), language, values);
}

term::MessageRows ReportMessages() { return {kMessages, std::size(kMessages)}; }

}  // namespace story
