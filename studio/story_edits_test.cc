// The story document's operations on stories written four ways (CR LF, LF
// and CR line ends in GBK, and CR LF in UTF-8 with a byte order mark): each
// operation gives exactly the expected bytes, so every unrelated line,
// comment, blank line and line end stays as it was; comments go with the
// section below them; the choice labels of the parents' texts follow the
// renumbered choices. Then refusals, files that open read-only, the gaps the
// page is told of, and undo, redo and the groups' paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "studio/edit_history.h"
#include "studio/edit_table.h"
#include "studio/story_edits.h"
#include "studio/story_json.h"
#include "tests/support/bytes.h"
#include "tests/support/hex.h"
#include "term/encoding.h"

namespace studio {
namespace {

using test_support::Hex;

using test_support::Gbk;

// A file written with "\n" between lines, in one of the forms operators save.
struct Form {
  const char* name;
  const char* line_break;
  bool utf8;
};
constexpr Form kForms[] = {{"GBK, CR LF", "\r\n", false},
                           {"GBK, LF", "\n", false},
                           {"GBK, CR", "\r", false},
                           {"UTF-8 with BOM, CR LF", "\r\n", true}};

std::string Written(const Form& form, const std::string& lf_utf8) {
  std::string text;
  for (char c : lf_utf8) {
    if (c == '\n')
      text += form.line_break;
    else
      text += c;
  }
  return form.utf8 ? "\xEF\xBB\xBF" + text : Gbk(text);
}

const std::string kStory =
    u8"; 测试故事\n"
    u8"[1]\n"
    u8"开始=你醒了。【1】走【2】停\n"
    u8"结束=你出来了。\n"
    u8"\n"
    u8"; 第一条路\n"
    u8"[11]\n"
    u8"剧情=你走进森林。【1】左\n"
    u8"作者备注=别删\n"
    u8"\n"
    u8"[111]\n"
    u8"剧情=你出来了。\n"
    u8"\n"
    u8"[12]\n"
    u8"剧情 = 你停下了。\n";

// kStory with the first occurrence of `from` replaced by `to`.
std::string Changed(const std::string& from, const std::string& to) {
  std::string out = kStory;
  const std::size_t at = out.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return out.replace(at, from.size(), to);
}

// `story` with each `from` in turn replaced by its `to` where it first stands.
std::string Replaced(std::string story, const std::vector<std::pair<std::string, std::string>>& changes) {
  for (const auto& [from, to] : changes) {
    const std::size_t at = story.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) story.replace(at, from.size(), to);
  }
  return story;
}

using Operation = std::function<EditResult(const StoryDocument&)>;

struct Case {
  const char* name;
  Operation op;
  std::string expected;              // LF, UTF-8
  std::vector<std::string> labels{};  // the nodes whose texts the edit relabels
};

// Each case on `story` (LF, UTF-8) in every form: exactly the expected bytes,
// and undo gives the file back byte for byte.
void ExpectInEveryForm(const std::string& story_text, const std::vector<Case>& cases) {
  for (const Form& form : kForms) {
    for (const Case& c : cases) {
      const StoryDocument story(Written(form, story_text));
      ASSERT_FALSE(story.readonly()) << form.name << ": " << Describe(*story.readonly(), Language::kEnglish);
      const EditResult result = c.op(story);
      ASSERT_TRUE(std::holds_alternative<Edit>(result))
          << form.name << ": " << c.name << ": " << Describe(std::get<Problem>(result), Language::kEnglish);
      EXPECT_EQ(std::get<Edit>(result).labels, c.labels) << form.name << ": " << c.name;
      EditHistory history(story.bytes());
      ASSERT_FALSE(history.Apply(std::get<Edit>(result), GroupChoice::kFollow)) << c.name;
      EXPECT_EQ(Hex(history.document().bytes()), Hex(Written(form, c.expected))) << form.name << ": " << c.name;
      ASSERT_TRUE(history.Undo());
      EXPECT_EQ(Hex(history.document().bytes()), Hex(story.bytes())) << form.name << ": " << c.name;
    }
  }
}

// An operation as the page, the API and `veldrin edit` make it: its row.
EditResult Make(const StoryDocument& story, const char* op, const EditArguments& arguments, bool keep_labels = false) {
  return FindEditOperation(op)->make(story, arguments, keep_labels);
}

TEST(StoryEdits, EachOperationChangesOnlyItsLinesInEveryFileForm) {
  ExpectInEveryForm(kStory, {
      {"set a text", [](auto& d) { return SetText(d, "11", Gbk(u8"新的路")); },
       Changed(u8"剧情=你走进森林。【1】左", u8"剧情=新的路")},
      {"a text with blanks at its ends is quoted, the blanks around = stay",
       [](auto& d) { return SetText(d, "12", Gbk(u8" 留白 ")); }, Changed(u8"剧情 = 你停下了。", u8"剧情 = \" 留白 \"")},
      {"a text in quotes keeps them", [](auto& d) { return SetText(d, "12", Gbk(u8"\"引号\"")); },
       Changed(u8"剧情 = 你停下了。", u8"剧情 = \"\"引号\"\"")},
      {"the start text", [](auto& d) { return SetStart(d, Gbk(u8"开始了")); },
       Changed(u8"开始=你醒了。【1】走【2】停", u8"开始=开始了")},
      {"the ending text", [](auto& d) { return SetEnding(d, Gbk(u8"完")); }, Changed(u8"结束=你出来了。", u8"结束=完")},
      {"a child goes after its parent's subtree, set apart like the others",
       [](auto& d) { return AddChild(d, "11", Gbk(u8"左边")); },
       Changed(u8"剧情=你出来了。\n", u8"剧情=你出来了。\n\n[112]\n剧情=左边\n")},
      {"a child at the end of the file", [](auto& d) { return AddChild(d, "1", Gbk(u8"第三条")); },
       kStory + u8"\n[13]\n剧情=第三条\n"},
      {"delete takes the subtree and the comment above it",
       [](auto& d) { return Delete(d, "11"); },
       u8"; 测试故事\n[1]\n开始=你醒了。【1】走【2】停\n结束=你出来了。\n\n[12]\n剧情 = 你停下了。\n"},
      {"delete at the end of the file takes the blank line before it",
       [](auto& d) { return Delete(d, "12"); }, Changed(u8"剧情=你出来了。\n\n[12]\n剧情 = 你停下了。\n", u8"剧情=你出来了。\n")},
      {"move renames the node and its subtree, nothing else", [](auto& d) { return Move(d, "11", "13"); },
       u8"; 测试故事\n[1]\n开始=你醒了。【1】走【2】停\n结束=你出来了。\n\n; 第一条路\n[13]\n剧情=你走进森林。【1】左\n"
       u8"作者备注=别删\n\n[131]\n剧情=你出来了。\n\n[12]\n剧情 = 你停下了。\n"},
      {"swap", [](auto& d) { return Swap(d, "11", "12"); },
       u8"; 测试故事\n[1]\n开始=你醒了。【1】走【2】停\n结束=你出来了。\n\n; 第一条路\n[12]\n剧情=你走进森林。【1】左\n"
       u8"作者备注=别删\n\n[121]\n剧情=你出来了。\n\n[11]\n剧情 = 你停下了。\n"},
      {"insert shifts the later siblings and adds the node after its parent",
       [](auto& d) { return Insert(d, "11", Gbk(u8"新的第一条")); },
       u8"; 测试故事\n[1]\n开始=你醒了。【1】走【2】停\n结束=你出来了。\n\n[11]\n剧情=新的第一条\n\n; 第一条路\n[12]\n"
       u8"剧情=你走进森林。【1】左\n作者备注=别删\n\n[121]\n剧情=你出来了。\n\n[13]\n剧情 = 你停下了。\n"},
      {"insert without a text only makes room", [](auto& d) { return Insert(d, "12", std::nullopt); },
       Changed(u8"[12]", u8"[13]")},
  });
}

// A comment that heads a part of the story, with blank lines around it.
const std::string kBookshop =
    u8"[1]\n"
    u8"开始=你走进一家旧书店。【1】往里走【2】离开\n"
    u8"结束=你出来了。\n"
    u8"\n"
    u8"[11]\n"
    u8"剧情=书架之间很暗。【1】推开暗门【2】原路返回\n"
    u8"; 作者：这里以后再加一条路\n"
    u8"\n"
    u8"[111]\n"
    u8"剧情=门后是一条小巷，你出来了。\n"
    u8"\n"
    u8"[112]\n"
    u8"剧情=你迷路了。\n"
    u8"\n"
    u8"; —— 以下是书店深处 ——\n"
    u8"\n"
    u8"[12]\n"
    u8"剧情=你离开了书店。\n";

TEST(StoryEdits, CommentsAndBlankLinesAboveASectionBelongToIt) {
  ExpectInEveryForm(kBookshop, {
      {"deleting the section before keeps them", [](auto& d) { return Make(d, "delete", {{"path", "112"}}); },
       Replaced(kBookshop, {{u8"\n[112]\n剧情=你迷路了。\n", ""}})},
      {"deleting the section takes them, at the end of the file too",
       [](auto& d) { return Make(d, "delete", {{"path", "12"}}); },
       Replaced(kBookshop, {{u8"\n; —— 以下是书店深处 ——\n\n[12]\n剧情=你离开了书店。\n", ""}})},
      {"a comment right below a section's lines, a blank line after it, stays with it",
       [](auto& d) { return Make(d, "delete", {{"path", "111"}}); },
       Replaced(kBookshop, {{u8"\n[111]\n剧情=门后是一条小巷，你出来了。\n", ""}})},
      {"a new choice goes before the comment that heads the next section",
       [](auto& d) { return Make(d, "add_child", {{"path", "11"}, {"text", Gbk(u8"新的路")}}); },
       Replaced(kBookshop, {{u8"剧情=你迷路了。\n", u8"剧情=你迷路了。\n\n[113]\n剧情=新的路\n"}})},
  });
}

// Adding a node and deleting it again leaves the file as it was, wherever
// the node goes.
TEST(StoryEdits, AddingAndDeletingANodeLeavesTheFile) {
  for (const Form& form : kForms) {
    for (const std::string& text : {kStory, kBookshop}) {
      for (const char* parent : {"1", "11", "111"}) {
        const std::string file = Written(form, text);
        EditHistory history(file);
        const EditResult added = AddChild(history.document(), parent, "x");
        ASSERT_TRUE(std::holds_alternative<Edit>(added)) << parent;
        ASSERT_FALSE(history.Apply(std::get<Edit>(added), GroupChoice::kFollow));
        ASSERT_FALSE(history.Apply(std::get<Edit>(Delete(history.document(), std::get<Edit>(added).result_path)),
                                   GroupChoice::kFollow));
        EXPECT_EQ(Hex(history.document().bytes()), Hex(file)) << form.name << ": under " << parent;
      }
    }
  }
}

// A copy comes as the source holds it, its headers renamed, after the
// subtree of its new parent and set apart as the file sets its sections
// apart: the comment that heads it and the keys the plugins never read come
// along, the blanks around a key's "=" stay, and no label changes.
TEST(StoryEdits, ACopyKeepsItsSectionsAsTheSourceHoldsThem) {
  const auto copy = [](const char* from, const char* to) {
    return [from, to](const StoryDocument& d) { return Make(d, "copy", {{"from", from}, {"to", to}}); };
  };
  ExpectInEveryForm(kStory, {
      {"a subtree with its comment and its other keys, after the parent's subtree", copy("11", "13"),
       kStory + u8"\n; 第一条路\n[13]\n剧情=你走进森林。【1】左\n作者备注=别删\n\n[131]\n剧情=你出来了。\n"},
      {"under another node", copy("111", "121"), kStory + u8"\n[121]\n剧情=你出来了。\n"},
      {"into the middle of the file, the blanks around = as they were", copy("12", "112"),
       Changed(u8"剧情=你出来了。\n", u8"剧情=你出来了。\n\n[112]\n剧情 = 你停下了。\n")},
  });
}

// From another story in any form into a story in any form: the copy is
// written in the target's line breaks and encoding; a note below a
// section's lines goes with it, a comment that heads the next part stays.
TEST(StoryEdits, ACopyFromAnotherStoryTakesTheTargetsFormAndEncoding) {
  const std::string expected = kStory +
      u8"\n[13]\n剧情=书架之间很暗。【1】推开暗门【2】原路返回\n; 作者：这里以后再加一条路\n"
      u8"\n[131]\n剧情=门后是一条小巷，你出来了。\n\n[132]\n剧情=你迷路了。\n";
  for (const Form& target : kForms) {
    for (const Form& source : kForms) {
      const StoryDocument story(Written(target, kStory)), other(Written(source, kBookshop));
      const StoryLookup lookup = [&](std::string_view name) -> std::variant<const StoryDocument*, Problem> {
        if (name == Gbk(u8"书店")) return &other;
        return Problem{"no_such_story", {term::ShowGbk(name)}};
      };
      const EditResult result = FindEditOperation("copy")->make(
          story, {{"from", "11"}, {"to", "13"}, {"from_story", Gbk(u8"书店")}}, false, lookup);
      ASSERT_TRUE(std::holds_alternative<Edit>(result)) << target.name << " <- " << source.name;
      EditHistory history(story.bytes());
      ASSERT_FALSE(history.Apply(std::get<Edit>(result), GroupChoice::kFollow));
      EXPECT_EQ(Hex(history.document().bytes()), Hex(Written(target, expected))) << target.name << " <- " << source.name;
      EXPECT_TRUE(std::get<Edit>(result).groups.empty());
    }
  }
}

// Replace: every hit in the nodes' texts and the root's start and ending
// (not in the keys the plugins never read), or the chosen ones, in one edit
// that undo takes back whole.
TEST(StoryEdits, AReplaceSetsEveryTextWithAHitAtOnce) {
  const auto replace = [](const char* find, const char* with, bool whole, const char* hits) {
    return [=](const StoryDocument& d) {
      EditArguments a = {{"find", Gbk(find)}, {"with", Gbk(with)}};
      if (whole) a["whole_word"] = "1";
      if (*hits) a["hits"] = hits;
      return Make(d, "replace", a);
    };
  };
  ExpectInEveryForm(kStory, {
      {"every hit", replace(u8"你", u8"我", false, ""),
       Replaced(kStory, {{u8"开始=你", u8"开始=我"}, {u8"结束=你", u8"结束=我"}, {u8"剧情=你走", u8"剧情=我走"},
                         {u8"剧情=你出", u8"剧情=我出"}, {u8"剧情 = 你", u8"剧情 = 我"}})},
      {"the hits chosen by number, in file order", replace(u8"你", u8"我", false, "2,4"),
       Replaced(kStory, {{u8"结束=你", u8"结束=我"}, {u8"剧情=你出", u8"剧情=我出"}})},
      {"whole words only: 走 between two labels, not in 走进", replace(u8"走", u8"跑", true, ""),
       Changed(u8"【1】走【2】停", u8"【1】跑【2】停")},
      {"two hits in one text, and the empty text", replace(u8"了", "", false, ""),
       Replaced(kStory, {{u8"醒了。", u8"醒。"}, {u8"结束=你出来了", u8"结束=你出来"}, {u8"剧情=你出来了", u8"剧情=你出来"},
                         {u8"停下了", u8"停下"}})},
  });
}

// The hits as FindText numbers them, their text around them, and the
// whole-word rule: punctuation, a blank or an end of the text on each side.
TEST(TextSearch, HitsAreWholeCharactersWithTheirTextAround) {
  struct Case {
    std::string text, find;  // UTF-8; GBK
    bool whole;
    std::vector<std::string> hits;  // before「match」after, UTF-8
  };
  const std::vector<Case> cases = {
      {u8"他说：“狐狸来了。”狐狸跑了", Gbk(u8"狐狸"), false, {u8"他说：“「狐狸」来了。”狐狸跑了", u8"他说：“狐狸来了。”「狐狸」跑了"}},
      {u8"他说：“狐狸来了。”狐狸跑了", Gbk(u8"狐狸"), true, {}},
      {u8"狐狸，狐狸精 狐狸", Gbk(u8"狐狸"), true, {u8"「狐狸」，狐狸精 狐狸", u8"狐狸，狐狸精 「狐狸」"}},
      {"cat cats cat.", "cat", true, {u8"「cat」 cats cat.", u8"cat cats 「cat」."}},
      // 中文 is D6D0 CEC4: the bytes D0 CE across the two characters are no
      // hit, though they spell a character.
      {u8"中文", "\xD0\xCE", false, {}},
      // At most 12 characters on each side, "…" where the text goes on.
      {u8"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉", Gbk(u8"癸"), false,
       {u8"…八九十甲乙丙丁戊己庚辛壬「癸」子丑寅卯辰巳午未申酉"}},
      {u8"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥", Gbk(u8"一"), false,
       {u8"「一」二三四五六七八九十甲乙丙…"}},
  };
  for (const Case& c : cases) {
    const StoryDocument story(Gbk(u8"[1]\r\n开始=x\r\n[11]\r\n剧情=" + c.text + "\r\n"));
    std::vector<std::string> shown;
    for (const TextHit& h : FindText(story, {c.find, c.whole})) {
      shown.push_back(term::ShowGbk(h.before) + u8"「" + term::ShowGbk(h.match) + u8"」" + term::ShowGbk(h.after));
      EXPECT_EQ(h.number, static_cast<int>(shown.size()));
      EXPECT_EQ(h.line, 4);
    }
    EXPECT_EQ(shown, c.hits) << c.text;
  }
}

// Texts that offer their choices by label, one without labels ([12]), and
// a label that stands for no choice ([14]'s 【2】).
const std::string kLabelled =
    u8"[1]\n"
    u8"开始=你醒了。【1】走【2】停【4】看\n"
    u8"结束=你出来了。\n"
    u8"\n"
    u8"[11]\n"
    u8"剧情=林子里有两条路。【１】左【２】右\n"
    u8"\n"
    u8"[111]\n"
    u8"剧情=你出来了。\n"
    u8"\n"
    u8"[112]\n"
    u8"剧情=你迷路了。\n"
    u8"\n"
    u8"[12]\n"
    u8"剧情=你停下了。想回头就发 1\n"
    u8"\n"
    u8"[121]\n"
    u8"剧情=你回到了路口。\n"
    u8"\n"
    u8"[14]\n"
    u8"剧情=一只狐狸看着你。【1】跟着它【2】回头\n"
    u8"\n"
    u8"[141]\n"
    u8"剧情=狐狸不见了。\n";

TEST(StoryEdits, LabelsOfTheParentsTextsFollowTheChoices) {
  ExpectInEveryForm(kLabelled, {
      {"move: the root's start text offers 【3】 where it offered 【2】",
       [](auto& d) { return Make(d, "move", {{"from", "12"}, {"to", "13"}}); },
       Replaced(kLabelled, {{u8"【2】停", u8"【3】停"}, {"[12]", "[13]"}, {"[121]", "[131]"}}), {"1"}},
      {"swap", [](auto& d) { return Make(d, "swap", {{"a", "11"}, {"b", "14"}}); },
       Replaced(kLabelled, {{u8"【1】走【2】停【4】看", u8"【4】走【2】停【1】看"}, {"[11]", "[#]"}, {"[111]", "[#1]"},
                            {"[112]", "[#2]"}, {"[14]", "[11]"}, {"[141]", "[111]"}, {"[#", "[14"}, {"[#", "[14"},
                            {"[#", "[14"}}),
       {"1"}},
      {"insert: every later choice moves up", [](auto& d) { return Make(d, "insert", {{"path", "12"}}); },
       Replaced(kLabelled, {{u8"【1】走【2】停【4】看", u8"【1】走【3】停【5】看"}, {"[12]", "[13]"}, {"[121]", "[131]"},
                            {"[14]", "[15]"}, {"[141]", "[151]"}}),
       {"1"}},
      {"close_gap: every later choice moves down", [](auto& d) { return Make(d, "close_gap", {{"path", "13"}}); },
       Replaced(kLabelled, {{u8"【4】看", u8"【3】看"}, {"[14]", "[13]"}, {"[141]", "[131]"}}), {"1"}},
      {"full-width labels stay full-width", [](auto& d) { return Make(d, "swap", {{"a", "111"}, {"b", "112"}}); },
       Replaced(kLabelled, {{u8"【１】左【２】右", u8"【２】左【１】右"}, {"[111]", "[#]"}, {"[112]", "[111]"}, {"[#]", "[112]"}}),
       {"11"}},
      {"a label of no choice is left as it is", [](auto& d) { return Make(d, "move", {{"from", "141"}, {"to", "143"}}); },
       Replaced(kLabelled, {{u8"【1】跟着它", u8"【3】跟着它"}, {"[141]", "[143]"}}), {"14"}},
      {"a text without labels is left as it is", [](auto& d) { return Make(d, "insert", {{"path", "121"}}); },
       Replaced(kLabelled, {{"[121]", "[122]"}})},
      {"a delete leaves the label for the checker to show",
       [](auto& d) { return Make(d, "delete", {{"path", "12"}}); },
       Replaced(kLabelled, {{u8"\n[12]\n剧情=你停下了。想回头就发 1\n\n[121]\n剧情=你回到了路口。\n", ""}})},
      {"a move under another node leaves both texts",
       [](auto& d) { return Make(d, "move", {{"from", "112"}, {"to", "122"}}); },
       Replaced(kLabelled, {{"[112]", "[122]"}})},
      {"--keep-labels", [](auto& d) { return Make(d, "move", {{"from", "12"}, {"to", "13"}}, true); },
       Replaced(kLabelled, {{"[12]", "[13]"}, {"[121]", "[131]"}})},
  });
}

// A text of a UTF-8 file with a byte that is no UTF-8 reads back as its
// bytes: its labels are left as they are, and the move goes on.
TEST(StoryEdits, ATextThatDoesNotConvertKeepsItsLabels) {
  const std::string file = u8"\xEF\xBB\xBF[1]\r\n开始=【1】走【2】停\xFF\r\n结束=完\r\n[11]\r\n剧情=完\r\n[12]\r\n剧情=停\r\n";
  const StoryDocument story(file);
  ASSERT_FALSE(story.readonly());
  const EditResult result = Make(story, "move", {{"from", "12"}, {"to", "13"}});
  ASSERT_TRUE(std::holds_alternative<Edit>(result)) << Describe(std::get<Problem>(result), Language::kEnglish);
  EXPECT_TRUE(std::get<Edit>(result).labels.empty());
  EditHistory history(file);
  ASSERT_FALSE(history.Apply(std::get<Edit>(result), GroupChoice::kFollow));
  EXPECT_EQ(Hex(history.document().bytes()), Hex(Replaced(file, {{"[12]", "[13]"}})));
}

// The gaps the page is told of are exactly the places close_gap takes: a
// choice through which only a deeper section's path passes ([161] without
// [16]) is taken too.
TEST(StoryNodes, GapsAreWhereCloseGapWorks) {
  const StoryDocument story(Gbk(kLabelled + u8"\n[161]\n剧情=无主的一节。\n"));
  const StoryNodes nodes = NodesOf(story);
  EXPECT_EQ(nodes.at("1").gaps, (std::vector<std::string>{"13", "15"}));
  for (const auto& [path, node] : nodes) {
    for (char d = '1'; d <= '9'; ++d) {
      const std::string place = path + d;
      const bool gap = std::find(node.gaps.begin(), node.gaps.end(), place) != node.gaps.end();
      EXPECT_EQ(std::holds_alternative<Edit>(CloseGap(story, place)), gap) << place;
    }
  }
}

TEST(StoryEdits, ASectionWithoutTextGetsItsKeyAfterItsContent) {
  const std::string file = Gbk(u8"[1]\r\n开始=a\r\n\r\n[11]\r\n; 还没写\r\n\r\n[12]\r\n剧情=b");
  const StoryDocument story(file);
  EditHistory history(file);
  ASSERT_FALSE(history.Apply(std::get<Edit>(SetText(story, "11", Gbk(u8"写好了"))), GroupChoice::kFollow));
  EXPECT_EQ(history.document().bytes(), Gbk(u8"[1]\r\n开始=a\r\n\r\n[11]\r\n; 还没写\r\n剧情=写好了\r\n\r\n[12]\r\n剧情=b"));
  // A file without a final line break gets one before a new section.
  const StoryDocument now(history.document().bytes());
  ASSERT_FALSE(history.Apply(std::get<Edit>(AddChild(now, "1", "c")), GroupChoice::kFollow));
  EXPECT_EQ(history.document().bytes(),
            Gbk(u8"[1]\r\n开始=a\r\n\r\n[11]\r\n; 还没写\r\n剧情=写好了\r\n\r\n[12]\r\n剧情=b\r\n\r\n[13]\r\n剧情=c\r\n"));
}

TEST(StoryEdits, RefusalsSayWhyAndChangeNothing) {
  std::string nine = Gbk(u8"[1]\r\n开始=a\r\n");
  for (char d = '1'; d <= '9'; ++d) nine += std::string("[1") + d + "]\r\n" + Gbk(u8"剧情=x") + "\r\n";
  const StoryDocument story(Gbk(kStory)), full(nine);
  const StoryDocument repeated(Gbk(u8"[1]\r\n开始=a\r\n[11]\r\n剧情=b\r\n[11]\r\n剧情=c\r\n"));
  // 6000 bytes that a replace would make 12000; a text of a UTF-8 file that
  // holds a character without a GBK form.
  const StoryDocument long_text(Gbk(u8"[1]\r\n开始=a\r\n[11]\r\n剧情=") + std::string(6000, 'x') + "\r\n");
  const StoryDocument unconvertible(u8"\xEF\xBB\xBF[1]\r\n开始=a\U0001F600\r\n");
  struct Refusal {
    EditResult result;
    const char* code;
  };
  const std::vector<Refusal> refusals = {
      {SetText(story, "19", "x"), "no_such_node"},
      {Delete(story, "1"), "root"},
      {Move(story, "1", "13"), "root"},
      {Move(story, "11", "111"), "into_own_subtree"},
      {Move(story, "11", "12"), "target_exists"},
      {Move(story, "11", "10"), "choice_zero"},
      {Move(story, "11", "1a"), "choice_not_digit"},
      {Move(story, "11", "151"), "target_parent_missing"},
      {Swap(story, "11", "111"), "nested"},
      {SetText(story, "11", "a\nb"), "text_line_break"},
      {SetText(story, "11", "a\rb"), "text_line_break"},
      {SetText(story, "11", std::string(10240, 'x')), "text_too_long"},
      {AddChild(full, "1", "x"), "tenth_child"},
      {Insert(full, "13", std::string("x")), "tenth_child"},
      {Insert(story, "10", std::string("x")), "choice_zero"},
      {CloseGap(story, "12"), "no_gap"},
      {CloseGap(story, "13"), "no_later_choice"},
      {CloseGap(story, "131"), "target_parent_missing"},
      // A copy is refused where a move is, within the story.
      {Copy(story, "1", "13", story), "root"},
      {Copy(story, "19", "13", story), "no_such_node"},
      {Copy(story, "11", "11", story), "same_place"},
      {Copy(story, "11", "111", story), "into_own_subtree"},
      {Copy(story, "11", "12", story), "target_exists"},
      {Copy(full, "11", "19", full), "target_exists"},  // no tenth child: 1–9 are all taken
      {Copy(full, "11", "10", full), "choice_zero"},     // "10" would be the tenth
      {Copy(story, "11", "1a", story), "choice_not_digit"},
      {Copy(story, "11", "151", story), "target_parent_missing"},
      {Copy(story, "11", "13", repeated), "file_repeated_section"},
      {Make(story, "copy", {{"from", "11"}, {"to", "13"}, {"from_story", "x"}}), "no_such_story"},
      {Replace(story, {"", false}, "x", {}), "empty_search"},
      {Replace(story, {Gbk(u8"狼"), false}, "x", {}), "text_not_found"},
      {Replace(story, {Gbk(u8"你"), false}, "x", {6}), "no_such_hit"},
      {Replace(story, {Gbk(u8"你"), false}, "a\nb", {}), "text_line_break"},
      {Make(story, "replace", {{"find", "x"}, {"with", "y"}, {"hits", "1,x"}}), "bad_numbers"},
      {Replace(long_text, {"x", false}, "xx", {}), "replaced_too_long"},
      // Read as empty, as the plugins read it: no hit, and nothing written.
      {Replace(unconvertible, {"a", false}, "b", {}), "text_not_found"},
  };
  for (const Refusal& r : refusals) {
    ASSERT_TRUE(std::holds_alternative<Problem>(r.result)) << r.code;
    EXPECT_EQ(std::get<Problem>(r.result).code, r.code);
    EXPECT_NO_THROW(Describe(std::get<Problem>(r.result), Language::kEnglish)) << r.code;
    EXPECT_FALSE(Describe(std::get<Problem>(r.result), Language::kChinese).empty());
  }
  // The longest text the plugins read whole is taken.
  EXPECT_TRUE(std::holds_alternative<Edit>(SetText(story, "11", std::string(10239, 'x'))));
}

TEST(StoryEdits, FilesTheStudioCannotWriteBackSafelyOpenReadOnly) {
  struct ReadOnly {
    std::string file;
    const char* code;
  };
  const std::vector<ReadOnly> cases = {
      {Gbk(u8"[1]\r\n开始=a\r\n[11]\r\n剧情=b\r\n[11]\r\n剧情=c\r\n"), "file_repeated_section"},
      {u8"[1]\r\n开始=你好\r\n", "file_utf8"},
      {std::string("\xFF\xFE[\0" "1\0]\0", 8), "file_utf16"},
      {"[1]\r\n\x80\x80\r\n", "file_not_gbk"},
      {std::string("[1]\r\nk=a\0b\r\n", 12), "file_zero_byte"},
  };
  for (const ReadOnly& c : cases) {
    const StoryDocument story(c.file);
    ASSERT_TRUE(story.readonly()) << c.code;
    EXPECT_EQ(story.readonly()->code, c.code);
  }
}

// A new text of one node updates the nodes the page was sent in place; it
// must give what building them anew gives, or decline.
TEST(StoryNodes, ANewTextUpdatesInPlaceOnlyWhenNothingElseChanges) {
  struct Case {
    const char* path;
    std::string text;
    bool in_place;
  };
  const std::vector<Case> cases = {
      {"11", Gbk(u8"新的路"), true},
      {"12", Gbk(u8"你出来了。"), false},  // becomes the ending text: kinds change
      {"111", Gbk(u8"还在林子里。"), false},  // was the ending text
      {"1", Gbk(u8"根的剧情"), false},     // a new key line: the lines below move
      {"11", std::string(kLongestText, 'x'), false},
  };
  for (const Case& c : cases) {
    const StoryDocument story(Gbk(kStory));
    StoryNodes nodes = NodesOf(story);
    EditHistory history(story.bytes());
    ASSERT_FALSE(history.Apply(std::get<Edit>(SetText(story, c.path, c.text)), GroupChoice::kFollow)) << c.path;
    const StoryNodes rebuilt = NodesOf(history.document());
    const StoryNodes kept = nodes;
    EXPECT_EQ(UpdateText(&nodes, history.document(), c.path), c.in_place) << c.path;
    if (c.in_place)
      EXPECT_TRUE(nodes == rebuilt) << c.path;
    else
      EXPECT_TRUE(nodes == kept) << c.path;
  }
}

TEST(EditHistory, UndoRedoAndWhereGroupsWillStand) {
  const std::string file = Gbk(kStory);
  EditHistory history(file);
  EXPECT_FALSE(history.dirty());
  const auto apply = [&](EditResult r, GroupChoice g = GroupChoice::kFollow) {
    ASSERT_TRUE(std::holds_alternative<Edit>(r));
    ASSERT_FALSE(history.Apply(std::get<Edit>(r), g));
  };
  apply(Move(history.document(), "11", "13"));
  EXPECT_EQ(history.revision(), 1);
  EXPECT_TRUE(history.dirty());
  EXPECT_EQ(history.GroupPath("111"), "131");
  EXPECT_EQ(history.GroupPath("12"), "12");
  apply(Swap(history.document(), "12", "13"));
  EXPECT_EQ(history.GroupPath("111"), "121");
  EXPECT_EQ(history.GroupPath("12"), "13");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.GroupPath("111"), "131");
  ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(history.dirty());
  EXPECT_EQ(history.GroupPath("111"), "111");
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(history.GroupPath("111"), "131");

  // A delete sends the groups in the subtree to the start, unless undone.
  apply(Delete(history.document(), "13"));
  EXPECT_EQ(history.GroupPath("111"), "1");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.GroupPath("111"), "131");

  // After a save, undoing a move takes the groups back.
  history.MarkSaved();
  EXPECT_EQ(history.GroupPath("131"), "131");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.GroupPath("131"), "111");
  EXPECT_EQ(history.document().bytes(), file);

  // Groups left where they are.
  apply(Move(history.document(), "12", "13"), GroupChoice::kLeave);
  EXPECT_EQ(history.GroupPath("12"), "12");
  EXPECT_FALSE(history.can_redo());
}

}  // namespace
}  // namespace studio
