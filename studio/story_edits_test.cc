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
#include "tests/support/hex.h"
#include "term/encoding.h"

namespace studio {
namespace {

using test_support::Hex;

std::string Gbk(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(term::Utf8ToGbk(utf8, &out)) << utf8;
  return out;
}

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
  };
  for (const Refusal& r : refusals) {
    ASSERT_TRUE(std::holds_alternative<Problem>(r.result)) << r.code;
    EXPECT_EQ(std::get<Problem>(r.result).code, r.code);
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
