// The table of veldrin play's messages.
#include "tools/play_messages.h"

#include <iterator>

namespace tools {
namespace {

// Each row is a key, the space-separated names of its placeholders, the Chinese text and the
// English text. A placeholder is written as its name in braces, and a row that takes no values has
// an empty second field. play_messages_test requires every key to appear only once and
// term::RowFault to find nothing in any row, so a new or edited row must keep both texts using
// exactly the names it lists. The English texts of the state row, and of /state in the help row,
// keep the Chinese field names 进行的游戏, 进度 and 时间 beside or instead of English words.
constexpr term::Message kMessages[] = {
    // The session: what the host says about itself and the lines it is given.
    {"welcome", "", u8"输入 /help 看命令，/quit 退出", "type /help for the commands, /quit to quit"},
    {"help", "",
     u8"  #开始 游戏名    交给 Ostrelle（开始游戏，要管理员）\n"
     u8"  #选择 2 或 2    交给 Brannick（选择）\n"
     u8"  /sender 账号    换发言人（试管理员规则）\n"
     u8"  /group 群号     换群\n"
     u8"  /state          看本群的存档（进行的游戏、进度、时间）\n"
     u8"  /quit           退出",
     "  #开始 STORY      to Ostrelle (starts a story; administrators only)\n"
     "  #选择 2 or 2     to Brannick (a choice)\n"
     "  /sender ACCOUNT  another sender (to try the administrator rule)\n"
     "  /group GROUP     another group\n"
     "  /state           what this group has saved (进行的游戏, 进度, 时间)\n"
     "  /quit            quit"},
    {"prompt", "group sender", u8"群 {group} · {sender} > ", "group {group} · {sender} > "},
    {"plugin", "name command hint", u8"{name}：{command} {hint}", "{name}: {command} {hint}"},
    {"plugin_not_loaded", "path reason", u8"无法载入插件 {path}: {reason}", "cannot load the plugin {path}: {reason}"},
    {"no_main_config", "", u8"注意：运行目录里没有 config/Veldrin/生存配置.ini",
     "note: the run directory has no config/Veldrin/生存配置.ini"},
    {"from_needs_story", "", u8"--from 需要 --story 游戏名（这个群还没有在玩的游戏）",
     "--from needs --story STORY (this group plays no story yet)"},
    {"no_such_node", "story path", u8"游戏 {story} 里没有节点 [{path}]", "the story {story} has no node [{path}]"},
    {"from_node", "path", u8"从 [{path}] 开始：", "starting at [{path}]:"},
    {"line_not_gbk", "", u8"这一行有 GBK 里没有的字，没有发出",
     "this line holds a character GBK does not have, so it was not sent"},
    {"no_such_command", "", u8"（没有插件用这个命令）", "(no plugin takes this command)"},
    {"sender_changed", "sender", u8"发言人改为 {sender}", "the sender is now {sender}"},
    {"group_changed", "group", u8"群改为 {group}", "the group is now {group}"},
    {"state", "story progress time", u8"进行的游戏={story}  进度={progress}  时间={time}",
     "进行的游戏 (story)={story}  进度 (progress)={progress}  时间 (time)={time}"},
    {"script_not_text", "path", u8"{path}：既不是 UTF-8 也不是 GBK 文本，请存成其中一种再试",
     "{path}: the text is neither UTF-8 nor GBK; save it as one of them and try again"},
    {"undelivered", "count", u8"脚本里有 {count} 行没有交给任何插件",
     "{count} lines of the script reached no plugin"},

    // The console transcript: a plugin's answer as the host gets it.
    {"no_reply", "", u8"（无回复）", "(no reply)"},
    {"empty_reply", "", u8"（空回复）", "(an empty reply)"},
    {"posted", "group text", u8"【发到群 {group}】{text}", "[posted to group {group}] {text}"},

    // The command line.
    {"command", "", u8"在控制台里试玩：载入两个真插件，把输入的每一行当成群消息",
     "playtest on the console: the two real plugins loaded, each line typed sent as a group message"},
    {"dir", "", u8"机器人主程序的文件夹（在它的游戏文件的副本上试玩）",
     "the chat host's folder (play on a copy of its game files)"},
    {"dir_type", "", u8"运行目录", "RUN_DIR"},
    {"plugins", "", u8"从这个文件夹载入两个插件（默认：veldrin 所在的文件夹）",
     "load the two plugins from this folder (default: veldrin's own folder)"},
    {"plugins_type", "", u8"插件目录", "PLUGIN_DIR"},
    {"group", "", u8"群号（默认 10001）", "the group (default 10001)"},
    {"group_type", "", u8"群号", "GROUP"},
    {"sender", "", u8"发言人账号（默认 20001）", "the sender's account (default 20001)"},
    {"sender_type", "", u8"账号", "ACCOUNT"},
    {"script", "", u8"按文件里的步骤走，一行一条消息（- 表示标准输入）",
     "play the steps of a file, one message a line (- for standard input)"},
    {"script_type", "", u8"文件|-", "FILE|-"},
    {"no_pause", "", u8"每次选择前清掉本群的“时间”，不用等两秒",
     "clear the group's 时间 before each choice: no wait of two seconds"},
    {"from", "", u8"从这个节点开始测", "start the test at this node"},
    {"from_type", "", u8"节点", "NODE"},
    {"story", "", u8"和 --from 一起用：要测的游戏", "with --from: the story to test"},
    {"story_type", "", u8"游戏名", "STORY"},
    {"in_place", "", u8"直接在运行目录的文件上试玩（会写进真实的生存配置.ini）",
     "play on the run directory's own files (writes into the real 生存配置.ini)"},
    {"not_gbk_option", "", u8"有 GBK 里没有的字", "holds a character GBK does not have"},
};

}  // namespace

// Values go to the row's names in order. For example, PlayText("prompt", {"10001", "20001"}) fills
// {group} with 10001 and {sender} with 20001, giving "群 10001 · 20001 > ". A row with no names is
// called with the default empty vector. The language is fixed to Chinese here, so the English
// texts are reached only through PlayMessages.
std::string PlayText(std::string_view key, const std::vector<std::string>& values) {
  return term::FillMessage(term::FindMessage(kMessages, key), term::Language::kChinese, values);
}

// Hands out the array itself, with its row count taken by std::size. The rows have static storage
// and stay valid for the whole run, and a row added to kMessages is counted with no further
// change. The test walks these same rows.
term::MessageRows PlayMessages() { return {kMessages, std::size(kMessages)}; }

}  // namespace tools
