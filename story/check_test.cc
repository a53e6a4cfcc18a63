// The checker on one small broken file per problem, each with the exact
// lines it must print, and on the bundled example, which must be clean.
#include "story/check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace story {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Fixture(const std::string& name) { return Bytes(std::string(CHECK_FIXTURES) + "/" + name); }

const std::string kExampleStory = std::string(EXAMPLES) + "/config/Veldrin/\xE8\xBF\xB7\xE9\x9B\xBE\xE6\xA3\xAE\xE6\x9E\x97.ini";  // 迷雾森林.ini (UTF-8 file name)
const std::string kExampleConfig = std::string(EXAMPLES) + "/config/Veldrin/\xE7\x94\x9F\xE5\xAD\x98\xE9\x85\x8D\xE7\xBD\xAE.ini";  // 生存配置.ini

// The errors and warnings, and separately the notes, as printed.
std::vector<std::string> Lines(const std::vector<Diagnostic>& diagnostics, bool notes) {
  std::vector<std::string> out;
  for (const Diagnostic& d : diagnostics)
    if ((d.severity == Severity::kNote) == notes) out.push_back(FormatDiagnostic(d));
  return out;
}

std::vector<std::string> StoryLines(const std::string& name, Language language = Language::kChinese) {
  std::optional<Story> story;
  return Lines(CheckStory(name, Fixture(name), language, &story), false);
}

// The story reader of the main configuration checks: only the example story exists.
std::optional<std::string> ReadExampleStory(std::string_view name) {
  if (name == "\xC3\xD4\xCE\xED\xC9\xAD\xC1\xD6") return Bytes(kExampleStory);  // 迷雾森林
  return std::nullopt;
}

struct Case {
  const char* fixture;
  std::vector<std::string> lines;
};

class StoryProblems : public testing::TestWithParam<Case> {};

TEST_P(StoryProblems, PrintsExactly) { EXPECT_EQ(GetParam().lines, StoryLines(GetParam().fixture)); }

INSTANTIATE_TEST_SUITE_P(Fixtures, StoryProblems, testing::Values(
  Case{"bom.ini", {u8"bom.ini:1: warning W001: 文件存成了带 BOM 的 UTF-8：游戏文件应当是 GBK；靠 BOM 认出 UTF-8 的读法不是每个 Windows 都有（用 --fix-encoding 转成 GBK）"}},
  Case{"utf8.ini", {u8"utf8.ini:2: error E002: 文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到（用 --fix-encoding 转成 GBK）"}},
  // A character without a GBK form: no advice that cannot work, but where it is.
  Case{"utf8_no_gbk.ini", {u8"utf8_no_gbk.ini:2: error E002: 文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到；第 6 行的“😀”（U+1F600）转不成 GBK，先在编辑器里把它换掉，--fix-encoding 才能转"}},
  // A GBK file with a UTF-8 byte order mark in front: its names never convert.
  Case{"bom_not_utf8.ini", {u8"bom_not_utf8.ini:1: warning W001: 文件存成了带 BOM 的 UTF-8：游戏文件应当是 GBK；但第 2 行的不是 UTF-8 的字节“0xBF”转不成 GBK，先在编辑器里把它换掉，--fix-encoding 才能转",
                            u8"bom_not_utf8.ini:1: error E102: [1] 没有“开始”：插件会回答这个游戏没有配置",
                            u8"bom_not_utf8.ini:1: error E103: [1] 没有“结束”：故事永远不会结束",
                            u8"bom_not_utf8.ini:4: error E110: [11] 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”"}},
  Case{"lines_utf8_cr.ini", {u8"lines_utf8_cr.ini:4: error E002: 文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到（用 --fix-encoding 转成 GBK）"}},
  Case{"not_gbk.ini", {u8"not_gbk.ini:7: error E003: 不是有效的 GBK 文本：字节 0xFF 不成字"}},
  Case{"dup_section.ini", {u8"dup_section.ini:6: warning W010: 节 [11] 重复：插件只读第 4 行的那一节，这一节的键都读不到"}},
  Case{"dup_key.ini", {u8"dup_key.ini:6: warning W011: 键 \"剧情\" 在 [11] 里重复：插件读第 5 行的值"}},
  Case{"empty_section.ini", {u8"empty_section.ini:4: warning W013: 节 [] 的名字是空的：插件读不到它"}},
  Case{"before_sections.ini", {u8"before_sections.ini:2: warning W014: 这一行在第一个节之前：插件读不到它"}},
  // The text the plugins read whole is 5119 characters of 长, 5133 with
  // the death notice: too long for a chat message too.
  Case{"too_long.ini", {u8"too_long.ini:7: error E012: 值有 10240 字节，插件最多只读到前 10239 字节",
                        u8"too_long.ini:7: warning W160: [12] 的剧情连同插件接在后面的死亡提示有 5133 个字符，超过一条群消息能稳妥发出的 4500 个：群里可能只收到一部分，甚至整条收不到"}},
  Case{"no_root.ini", {u8"no_root.ini:1: error E101: 没有 [1] 节：故事无法开始"}},
  Case{"no_start.ini", {u8"no_start.ini:1: error E102: [1] 没有“开始”：插件会回答这个游戏没有配置"}},
  Case{"no_end.ini", {u8"no_end.ini:1: error E103: [1] 没有“结束”：故事永远不会结束"}},
  Case{"never_ends.ini", {u8"never_ends.ini:3: error E104: 没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束"}},
  Case{"near_ending.ini", {u8"near_ending.ini:3: error E104: 没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束",
                           u8"near_ending.ini:5: warning W105: [11] 的剧情“你到家了 。”和结束文本“你到家了。”只差空白或全角半角：结束按完全相同判断，这里不会结束"}},
  // Full-width forms that input methods type, each with its own message and
  // what cannot be seen named.
  Case{"near_ending_full_width.ini", {u8"near_ending_full_width.ini:3: error E104: 没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束",
                                      u8"near_ending_full_width.ini:5: warning W105: [11] 的剧情“你到家了［全角空格］。”和结束文本“你到家了。”只差空白或全角半角：结束按完全相同判断，这里不会结束"}},
  // The same text as the ending with a full-width space after it: the two
  // agree to the ending's last byte.
  Case{"near_ending_trailing.ini", {u8"near_ending_trailing.ini:3: error E104: 没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束",
                                    u8"near_ending_trailing.ini:5: warning W105: [11] 的剧情“你到家了。［全角空格］”和结束文本“你到家了。”只差空白或全角半角：结束按完全相同判断，这里不会结束"}},
  Case{"full_width_equals.ini", {u8"full_width_equals.ini:3: error E104: 没有哪个能到达的节点的“剧情”和结束文本完全相同：故事永远不会结束",
                                 u8"full_width_equals.ini:4: error E110: [11] 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”",
                                 u8"full_width_equals.ini:5: warning W122: 这一行的等号是全角的“＝”：插件只认半角的“=”，读不到键 \"剧情\""}},
  Case{"full_width_header.ini", {u8"full_width_header.ini:6: warning W123: 【12】 用的是全角括号：插件只认半角的“[]”，不把这一行当节头，它下面的键都算进了上一节（应当写成 [12]）",
                                 u8"full_width_header.ini:7: warning W011: 键 \"剧情\" 在 [11] 里重复：插件读第 5 行的值"}},
  Case{"full_width_names.ini", {u8"full_width_names.ini:6: error E114: [１２] 永远到不了：节名里有全角数字，选项是半角数字（应当写成 [12]）",
                                u8"full_width_names.ini:8: error E115: [12［全角空格］] 永远到不了：节名里有全角空格，插件只去掉半角空格（应当写成 [12]）",
                                u8"full_width_names.ini:10: error E110: [12] 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”",
                                u8"full_width_names.ini:11: warning W124: 键 \"剧情［全角空格］\" 里有全角空格：插件只去掉半角空格，读 \"剧情\" 时找不到它"}},
  Case{"no_text.ini", {u8"no_text.ini:8: error E110: [13] 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”",
                       u8"no_text.ini:9: warning W120: 插件不会读 [13] 里的键 \"剧本\"（写错了？）"}},
  Case{"missing_on_path.ini", {u8"missing_on_path.ini:6: error E111: [131] 永远到不了：路径上的 [13] 没有节点（没有这一节或它没有“剧情”）"}},
  Case{"after_dead_end.ini", {u8"after_dead_end.ini:8: error E112: [122] 永远到不了：[12] 没有第一个选项 [121]，是死路，队伍到那里就死亡"}},
  Case{"after_ending.ini", {u8"after_ending.ini:6: warning W113: [111] 永远到不了：[11] 的剧情等于结束文本，故事在那里结束"}},
  Case{"unknown_key.ini", {u8"unknown_key.ini:6: warning W120: 插件不会读 [11] 里的键 \"选项\"（写错了？）"}},
  Case{"no_equals.ini", {u8"no_equals.ini:6: warning W121: 这一行没有“=”，插件不读它（一段剧情必须写在同一行）"}},
  Case{"gap.ini", {u8"gap.ini:1: warning W130: [1] 的选项编号有缺口：有 3，没有 2"}},
  Case{"child_zero.ini", {u8"child_zero.ini:6: warning W131: [10] 是 [1] 的选项 0：选项最好从 1 开始"}},
  Case{"tenth_child.ini", {u8"tenth_child.ini:22: warning W132: [110] 是 [1] 的第十个选项：路径 [110] 也是 [11] 之后的选项 0，选项最多用 1 到 9"}},
  Case{"long_choice.ini", {u8"long_choice.ini:6: warning W133: [1左边] 只能在 [1] 发多字符的选项 \"左边\" 到达：路径不记选项的边界，容易混淆"}},
  // Choice labels against the children: 【4】 and a dead end's 【1】 lead
  // nowhere; 【3】 stands for a section without text, which E110 reports.
  Case{"label_nowhere.ini", {u8"label_nowhere.ini:2: warning W150: [1] 的开始文字里有 【4】，但没有选项 [14]：群选了它只会得到“你这是选到哪里去了。”",
                             u8"label_nowhere.ini:9: warning W150: [12] 的剧情里有 【1】，但没有选项 [121]：群选了它只会得到“你这是选到哪里去了。”",
                             u8"label_nowhere.ini:11: error E110: [13] 没有“剧情”：选到这里的玩家只会看到“你这是选到哪里去了。”"}},
  // [12] offers its child in words, not by label: only a text that uses
  // labels must label every child. Full-width digits count ([11]).
  Case{"label_unoffered.ini", {u8"label_unoffered.ini:2: warning W151: [1] 的开始文字用【1】【2】这样的标签列出选项，却没有给选项 [12] 标上 【2】：群不知道有这个选项"}},
  Case{"label_repeated.ini", {u8"label_repeated.ini:2: warning W152: [1] 的开始文字里 【1】 出现了 2 次：一个数字只通向一个选项"}},
  Case{"label_order.ini", {}},
  // Texts as the group gets them: [11] is a way on of exactly 4500
  // characters; the ending [111] (4491) and the dead end [12] (4487) pass
  // 4500 with the line and the notice the step plugin adds (10 and 14).
  Case{"long_message.ini", {u8"long_message.ini:9: warning W160: [111] 的剧情连同插件接在后面的“本次大冒险结束。”有 4501 个字符，超过一条群消息能稳妥发出的 4500 个：群里可能只收到一部分，甚至整条收不到",
                            u8"long_message.ini:12: warning W160: [12] 的剧情连同插件接在后面的死亡提示有 4501 个字符，超过一条群消息能稳妥发出的 4500 个：群里可能只收到一部分，甚至整条收不到"}}));

class ConfigProblems : public testing::TestWithParam<Case> {};

TEST_P(ConfigProblems, PrintsExactly) {
  const std::string name = GetParam().fixture;
  EXPECT_EQ(GetParam().lines, Lines(CheckMainConfig(name, Fixture(name), Language::kChinese, ReadExampleStory), false));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConfigProblems, testing::Values(
  Case{"config_no_admin.ini", {u8"config_no_admin.ini:1: error E201: 没有“群生存权限管理”节：谁都不能开始游戏"}},
  Case{"config_empty_admin.ini", {u8"config_empty_admin.ini:2: warning W202: 群 10001 的管理列表是空的：这个群不能开始游戏"}},
  Case{"config_admin_blank.ini", {u8"config_admin_blank.ini:2: warning W203: 群 10001 的管理列表里有空的或带空格的账号 \" 20002\"：它不会和任何发言人相同"}},
  // "亅" is 0x81 0x7C: its second byte is no separator.
  Case{"config_admin_char_bar.ini", {}},
  Case{"config_story_missing.ini", {u8"config_story_missing.ini:4: error E204: 群 10001 的游戏文件 沙漠.ini 不存在"}},
  Case{"config_story_outside.ini", {u8"config_story_outside.ini:4: error E205: 群 10001 的游戏 \"..\\迷雾森林\" 会离开配置目录：插件拒绝读它"}},
  Case{"config_lines.ini", {u8"config_lines.ini:5: warning W203: 群 10001 的管理列表里有空的或带空格的账号 \" 20002\"：它不会和任何发言人相同",
                            u8"config_lines.ini:8: error E204: 群 10001 的游戏文件 沙漠.ini 不存在"}},
  Case{"config_stale_progress.ini", {u8"config_stale_progress.ini:5: error E206: 群 10001 的进度 [1113] 在游戏 迷雾森林 里已经没有了：这个群的每个选择都会得到“你这是选到哪里去了。”"}}));

// One story with blank lines after key lines and after headers and with
// comment lines, saved with LF (and no final line break), with CR, and with
// CR LF and a byte order mark: every number is the line an editor shows.
TEST(Check, LineNumbersAreTheLinesAnEditorShows) {
  for (const std::string name : {"lines_lf.ini", "lines_cr.ini", "lines_crlf_bom.ini"}) {
    std::optional<Story> story;
    std::vector<std::string> lines;
    for (const Diagnostic& d : CheckStory(name, Fixture(name), Language::kChinese, &story))
      if (d.code != "W001") lines.push_back(std::to_string(d.line) + " " + d.code);
    EXPECT_EQ((std::vector<std::string>{"14 N140", "16 E110", "17 W120"}), lines) << name;
    ASSERT_TRUE(story) << name;
    const std::vector<std::string> summary = FormatSummary(name, *story, Language::kChinese);
    EXPECT_EQ((std::vector<std::string>{u8"最长剧情：[12] 第 14 行，7 个字符，不算标点和空白 6 字，GBK 14/10239 字节",
                                        u8"全部剧情连同开始文字：30 个字符，不算标点和空白 21 字", u8"每条路径（从 [1] 起的选择）：",
                                        u8"  结局  1  [11] 第 10 行", u8"  死亡  2  [12] 第 14 行"}),
              std::vector<std::string>(summary.begin() + 2, summary.end() - 1))
        << name;
  }
}

// Where two long texts differ late, both are shown from a little before the
// difference; in English the invisible character is named in English.
TEST(Check, NearEndingShowsWhereTheTextsDiffer) {
  const std::string file =
      "[1]\r\n\xBF\xAA\xCA\xBC=a\r\n\xBD\xE1\xCA\xF8=\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF"
      "\xB0\xCB\xBE\xC5\xCA\xAE\xA1\xA3\r\n[11]\r\n\xBE\xE7\xC7\xE9=\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5"
      "\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE\xA1\xA1\xA1\xA3\r\n";  // 结束=一二三四五六七八九十。 剧情=一…十　。
  std::optional<Story> story;
  std::vector<std::string> w105;
  for (const Diagnostic& d : CheckStory("s.ini", file, Language::kEnglish, &story))
    if (d.code == "W105") w105.push_back(d.message);
  EXPECT_EQ(std::vector<std::string>{u8"the text of [11], \"…三四五六七八九十[full-width space]。\", differs from the "
                                     u8"ending text, \"…三四五六七八九十。\", only in blanks or full-width forms: the "
                                     u8"ending needs exact equality"},
            w105);
}

// Labels out of order still lead where they say (a swap of two choices
// leaves them so): a note, not a warning.
TEST(Check, LabelsOutOfOrderAreANote) {
  std::optional<Story> story;
  const std::vector<Diagnostic> d = CheckStory("label_order.ini", Fixture("label_order.ini"), Language::kEnglish, &story);
  EXPECT_EQ((std::vector<std::string>{"label_order.ini:2: note N153: the labels of the start text of [1] come as "
                                      u8"【2】【1】, not from the lowest up (as after swapping choices; each number "
                                      "still leads to its own choice)",
                                      "label_order.ini:9: note N140: [12] is a dead end, the party dies here and goes "
                                      u8"back to the start: \"你停下了。\""}),
            Lines(d, true));
}

// The start text answers #开始 and every death as it stands.
TEST(Check, AStartTextTooLongForAChatMessage) {
  std::string start;
  for (int i = 0; i < 4501; ++i) start += "\xD7\xDF";  // 走
  const std::string file = "[1]\r\n\xBF\xAA\xCA\xBC=" + start + "\r\n";  // 开始=
  std::optional<Story> story;
  std::vector<std::string> w160;
  for (const Diagnostic& d : CheckStory("s.ini", file, Language::kEnglish, &story))
    if (d.code == "W160") w160.push_back(FormatDiagnostic(d));
  EXPECT_EQ(std::vector<std::string>{"s.ini:2: warning W160: the start text of [1] has 4501 characters, more than the "
                                     "4500 one chat message can safely hold: the group may get part of it, or none of "
                                     "it"},
            w160);
}

TEST(Check, EnglishMessages) {
  EXPECT_EQ(std::vector<std::string>{"no_start.ini:1: error E102: [1] has no 开始: the start plugin answers that the story is not set up"},
            StoryLines("no_start.ini", Language::kEnglish));
}

TEST(Check, BundledExampleIsClean) {
  std::optional<Story> story;
  const std::vector<Diagnostic> d = CheckStory("story.ini", Bytes(kExampleStory), Language::kChinese, &story);
  EXPECT_EQ(std::vector<std::string>{}, Lines(d, false));
  EXPECT_FALSE(HasErrors(d));
  ASSERT_TRUE(story);
  EXPECT_EQ(u8"story.ini：没有错误或警告（节点 24 个，结局 3 个，死亡 7 个；提示 7 条）",
            FormatClean("story.ini", &*story, nullptr, d, Language::kChinese));
  ConfigFigures figures;
  const std::vector<Diagnostic> config =
      CheckMainConfig("config.ini", Bytes(kExampleConfig), Language::kChinese, ReadExampleStory, &figures);
  EXPECT_EQ(std::vector<std::string>{}, Lines(config, false));
  EXPECT_EQ("config.ini: no errors or warnings (2 groups with administrators, 0 playing now; 0 notes)",
            FormatClean("config.ini", nullptr, &figures, config, Language::kEnglish));

  // Every dead end is listed, so the author confirms each death is meant.
  std::vector<std::string> dead_ends;
  for (const std::string& line : Lines(d, true)) dead_ends.push_back(line.substr(0, line.find(u8" 是死路")));
  EXPECT_EQ((std::vector<std::string>{"story.ini:24: note N140: [111112]", "story.ini:36: note N140: [111122]",
                                      "story.ini:39: note N140: [1112]", "story.ini:45: note N140: [1121]",
                                      "story.ini:51: note N140: [11221]", "story.ini:57: note N140: [112221]",
                                      "story.ini:63: note N140: [121]"}),
            dead_ends);
}

TEST(Check, SummaryAndEveryPathOfTheExample) {
  std::optional<Story> story;
  CheckStory("story.ini", Bytes(kExampleStory), Language::kChinese, &story);
  ASSERT_TRUE(story);
  EXPECT_EQ((std::vector<std::string>{
                u8"story.ini 的摘要：节点 24 个（含开头 [1]），能到达 24 个，结局 3 个，死亡 7 个",
                u8"最深路径：6 步，到 [1111111]",
                u8"最长剧情：[1111] 第 12 行，47 个字符，不算标点和空白 39 字，GBK 92/10239 字节",
                u8"全部剧情连同开始文字：740 个字符，不算标点和空白 633 字",
                u8"每条路径（从 [1] 起的选择）：",
                u8"  结局  1 1 1 1 1 1  [1111111] 第 21 行",
                u8"  死亡  1 1 1 1 2  [111112] 第 24 行",
                u8"  结局  1 1 1 2 1 1  [1111211] 第 33 行",
                u8"  死亡  1 1 1 2 2  [111122] 第 36 行",
                u8"  死亡  1 1 2  [1112] 第 39 行",
                u8"  死亡  1 2 1  [1121] 第 45 行",
                u8"  死亡  1 2 2 1  [11221] 第 51 行",
                u8"  死亡  1 2 2 2 1  [112221] 第 57 行",
                u8"  死亡  2 1  [121] 第 63 行",
                u8"  结局  2 2 1 1  [12211] 第 72 行",
                u8"最短的结局路径：2 2 1 1（4 步）"}),
            FormatSummary("story.ini", *story, Language::kChinese));
  const std::string json = FormatJson("story.ini", {}, &*story);
  EXPECT_EQ(0u, json.find("{\"file\":\"story.ini\",\"diagnostics\":[],\"summary\":")) << json;
  EXPECT_NE(std::string::npos, json.find("\"summary\":{\"nodes\":24,\"reachable\":24,\"endings\":3,\"deaths\":7,"
                                         "\"deepest\":6,\"longest_text_characters\":47,\"longest_text_zi\":39,"
                                         "\"longest_text_bytes\":92,\"characters\":740,\"zi\":633}"))
      << json;
  EXPECT_NE(std::string::npos, json.find("\"shortest_ending\":[\"2\",\"2\",\"1\",\"1\"]")) << json;
}

TEST(Check, StoryThatCannotEndSaysSo) {
  std::optional<Story> story;
  CheckStory("never_ends.ini", Fixture("never_ends.ini"), Language::kEnglish, &story);
  ASSERT_TRUE(story);
  EXPECT_EQ("no path reaches an ending", FormatSummary("never_ends.ini", *story, Language::kEnglish).back());
}

TEST(Check, Utf8FileConvertsToGbkWithoutItsMark) {
  std::string gbk;
  ASSERT_TRUE(ConvertUtf8File(Fixture("bom.ini"), &gbk));
  EXPECT_EQ("[1]\r\n\xBF\xAA\xCA\xBC=", gbk.substr(0, 10));  // 开始=
  EXPECT_FALSE(ConvertUtf8File("\xE2\x82\xAC\xF0\x9F\x98\x80", &gbk)) << "an emoji has no GBK form";
}

}  // namespace
}  // namespace story
