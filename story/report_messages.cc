// The table of the checker's words beside its diagnostics.
#include "story/report_messages.h"

#include <iterator>

namespace story {
namespace {

// Holds every text the checker prints beside its diagnostics, one row each: a key, the names of
// its placeholders separated by blanks, a Chinese text and an English text. The placeholder list
// names, in order, the values a caller passes, and each {name} in both texts is one of them; a row
// without placeholders lists none. Rows fall into groups: the summary and paths of a story, the
// line of a file without problems and what it holds, the odds of play, the text a choice label
// belongs to, how characters that cannot be seen are shown, and the ends of a saved route.
constexpr term::Message kMessages[] = {
    // The summary of a story and the walk of its paths.
    {"summary", "file nodes reached endings deaths",
     u8"{file} 的摘要：节点 {nodes} 个（含开头 [1]），能到达 {reached} 个，结局 {endings} 个，死亡 {deaths} 个",
     "summary of {file}: {nodes} nodes (the root [1] included), {reached} reachable, {endings} endings, {deaths} "
     "deaths"},
    {"deepest", "depth path", u8"最深路径：{depth} 步，到 [{path}]", "deepest path: {depth} choices, to [{path}]"},
    {"longest", "path line characters zi bytes limit",
     u8"最长剧情：[{path}] 第 {line} 行，{characters} 个字符，不算标点和空白 {zi} 字，GBK {bytes}/{limit} 字节",
     "longest text: [{path}] on line {line}, {characters} characters, {zi} without punctuation and blanks, "
     "{bytes}/{limit} bytes in GBK"},
    {"total", "characters zi", u8"全部剧情连同开始文字：{characters} 个字符，不算标点和空白 {zi} 字",
     "every text with the start text: {characters} characters, {zi} without punctuation and blanks"},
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

    // The odds of a story's play (veldrin outcomes).
    {"outcomes_title", "file", u8"{file}：一个每步在选项 1 到 9 里随便选一个（每个机会相同）的群，玩这个故事的精确机会",
     "{file}: the exact odds of a group that takes any of the choices 1 to 9 with equal chance"},
    {"outcomes_no_run", "",
     u8"[1] 没有选项 1 到 9：群永远离不开开头，走不到任何结局或死路，也通不了关",
     "[1] has no choice 1 to 9: a group never leaves the start, reaches no ending or death, and never wins"},
    {"outcomes_run", "", u8"每一轮（从 [1] 出发，到死亡或结局为止）：", "each run (from [1] to a death or an ending):"},
    {"outcomes_run_figures", "win death steps", u8"  通关 {win}，死亡 {death}，平均走 {steps} 步",
     "  wins {win}, dies {death}, {steps} steps on average"},
    {"outcomes_game", "", u8"整场游戏（每次死亡后从头再来，直到通关）：",
     "a whole game (starting again after every death until it wins):"},
    {"outcomes_game_figures", "deaths steps", u8"  通关前平均死亡 {deaths} 次，到通关平均一共走 {steps} 步",
     "  {deaths} deaths before the win and {steps} steps in all on average"},
    {"outcomes_game_time", "time",
     u8"  最短游戏时间：平均 {time}（每一步都在两秒停顿一过就发，每次死亡插件等一秒）",
     "  least playing time: {time} on average (each step sent as soon as the two-second pause allows, one second's "
     "wait at each death)"},
    {"outcomes_no_win", "",
     u8"  没有哪一轮能走到结局：这个故事通不了关，死亡次数、步数和时间都无从谈起",
     "  no run reaches an ending: the story cannot be won, so there are no deaths, steps or time to the win"},
    {"outcomes_endings", "", u8"结局（每一轮走到这里的机会）：", "endings (the chance of a run ending there):"},
    {"outcomes_deaths", "", u8"死亡（每一轮死在这里的机会）：", "deaths (the chance of a run dying there):"},
    {"outcomes_deadliest", "",
     u8"最致命的选择（每一轮选了它、之后又死了的机会；括号里是选了它以后死亡的机会）：",
     "the deadliest choices (the chance of a run taking it and then dying; in brackets the chance of dying once it "
     "is taken):"},
    {"outcomes_choice", "chance from choice to death opening", u8"  {chance}  {from} 选 {choice} 到 {to}（{death}）{opening}",
     "  {chance}  {from} choice {choice} to {to} ({death}) {opening}"},
    {"outcomes_none", "", u8"  （没有）", "  (none)"},
    {"hours", "n", u8"{n} 小时 ", "{n} h "},
    {"minutes", "n", u8"{n} 分 ", "{n} min "},
    {"seconds", "n", u8"{n} 秒", "{n} s"},

    // The text a diagnostic of its choice labels is about.
    {"node_text", "node", u8"{node} 的剧情", "the text of {node}"},
    {"start_text", "", u8"[1] 的开始文字", "the start text of [1]"},

    // What messages show in place of a character that cannot be seen.
    {"full_width_space", "", u8"［全角空格］", "[full-width space]"},
    {"tab", "", u8"［Tab］", "[tab]"},
    {"control", "code", u8"［{code}］", "[{code}]"},
    {"utf8_character", "character code", u8"“{character}”（{code}）", "\"{character}\" ({code})"},
    {"not_utf8", "code", u8"不是 UTF-8 的字节“{code}”", "the byte {code}, which is no UTF-8,"},

    // The ends of a saved route (story/routes.h).
    {"route_ending", "path", u8"到达结局 [{path}]", "at the ending [{path}]"},
    {"route_death", "path", u8"死在 [{path}]", "dead at [{path}]"},
    {"route_standing", "path", u8"停在 [{path}]", "standing on [{path}]"},
    {"routes_holds", "routes", u8"路线 {routes} 条，都走得到；", "{routes} routes, every one reaching its end; "},
};

}  // namespace

// Finds the row by key and fills the chosen language's text, taking values in the order the row's
// placeholder list gives. Rows nest: the clean row's {holds} takes the filled text of a
// story_holds, config_holds or routes_holds row, each ending in its own separator. In English,
// story_holds with 3, 1 and 0 gives "3 nodes, 1 endings, 0 deaths; ", and clean with "a.ini", that
// text and 2 then gives "a.ini: no errors or warnings (3 nodes, 1 endings, 0 deaths; 2 notes)".
std::string ReportText(std::string_view key, term::Language language, const std::vector<std::string>& values) {
  return term::FillMessage(term::FindMessage(kMessages, key), language, values);
}

// Gives the whole table as its rows and their count, which std::size takes from the array's type,
// so a row added to kMessages is counted with no other change. In the table the hours and minutes
// texts end in a blank and seconds does not, so the three set side by side read as "1 h 5 min 3
// s".
term::MessageRows ReportMessages() { return {kMessages, std::size(kMessages)}; }

}  // namespace story
