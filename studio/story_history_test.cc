// Versions of a story compared and brought back, on small versions built by
// hand: the changed characters of GBK texts, nodes added, removed, moved
// (alone, with their subtrees, swapped), where the groups in play go, and
// the exact bytes of the document after restoring a version, a node's text
// and a subtree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/edit_history.h"
#include "studio/story_diff.h"
#include "studio/story_history.h"
#include "studio/version_edits.h"
#include "term/encoding.h"
#include "tests/support/bytes.h"

namespace studio {
namespace {

using test_support::Gbk;

std::string Utf8(const std::string& gbk) { return term::ShowGbk(gbk); }

// Pieces written as "=你", "-好", "+们" (UTF-8).
std::vector<std::string> Shown(const std::vector<TextPiece>& pieces) {
  std::vector<std::string> out;
  for (const TextPiece& p : pieces) out.push_back(static_cast<char>(p.kind) + Utf8(p.text));
  return out;
}

TEST(DiffText, MarksWholeCharactersThatChanged) {
  const std::string far_before = "x" + [] { std::string s; for (int i = 0; i < 700; ++i) s += u8"甲乙"; return s; }() + "y";
  const std::string far_after = "x" + [] { std::string s; for (int i = 0; i < 700; ++i) s += u8"丙丁"; return s; }() + "y";
  const struct {
    const char* what;
    std::string before, after;
    std::vector<std::string> pieces;
  } cases[] = {
      // 好 is BA C3 and 们 C3 C7: a diff of bytes would keep C3 and cut both.
      {"one character for another", u8"你好世界", u8"你们世界", {u8"=你", u8"-好", u8"+们", u8"=世界"}},
      {"characters put in", u8"你走进森林。【1】左", u8"你走进了森林。【1】左", {u8"=你走进", u8"+了", u8"=森林。【1】左"}},
      {"more taken out than put in", u8"你死了。", u8"你被狼吃了。", {u8"=你", u8"-死", u8"+被狼吃", u8"=了。"}},
      {"changes apart, each what went before what came", u8"一二三四五", u8"一2三4五",
       {u8"=一", u8"-二", u8"+2", u8"=三", u8"-四", u8"+4", u8"=五"}},
      {"a rewrite, not scattered characters that agree", u8"桥板作响，你走到对岸。", u8"你发现山洞。",
       {u8"-桥板作响，你走到对岸", u8"+你发现山洞", u8"=。"}},
      {"ASCII among two-byte characters", u8"第1关a", u8"第2关a", {u8"=第", "-1", "+2", u8"=关a"}},
      {"nothing before", "", u8"新的", {u8"+新的"}},
      {"nothing after", u8"旧的", "", {u8"-旧的"}},
      {"the same", u8"不变", u8"不变", {u8"=不变"}},
      {"nothing at all", "", "", {}},
      // Further apart than the edits shown: their common ends, and the rest replaced.
      {"too far apart", far_before, far_after,
       {"=x", "-" + far_before.substr(1, far_before.size() - 2), "+" + far_after.substr(1, far_after.size() - 2), "=y"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shown(DiffText(Gbk(c.before), Gbk(c.after))), c.pieces) << c.what;
}

// The older version: a start that offers three choices, a subtree at [12]
// with a comment above its child, a text shared by two nodes.
const std::string kOlder = Gbk(
    u8"[1]\r\n开始=你醒了。【1】走【2】停【3】看\r\n结束=出来了。\r\n\r\n"
    u8"[11]\r\n剧情=你走进森林。【1】左\r\n\r\n"
    u8"[111]\r\n剧情=出来了。\r\n\r\n"
    u8"[112]\r\n剧情=你死了。\r\n\r\n"
    u8"[12]\r\n剧情=你停下了。【1】看\r\n\r\n"
    u8"; 狐狸那一段\r\n[121]\r\n剧情=你死了。\r\n\r\n"
    u8"[13]\r\n剧情=一只狐狸。\r\n");

// Now: [12] moved to [14] and its child's text changed there, [13] gone,
// [15] new, a character put into [11]'s text, the start's label renumbered.
const std::string kNow = Gbk(
    u8"[1]\r\n开始=你醒了。【1】走【2】停【4】看\r\n结束=出来了。\r\n\r\n"
    u8"[11]\r\n剧情=你走进了森林。【1】左\r\n\r\n"
    u8"[111]\r\n剧情=出来了。\r\n\r\n"
    u8"[112]\r\n剧情=你死了。\r\n\r\n"
    u8"[14]\r\n剧情=你停下了。【1】看\r\n\r\n"
    u8"[141]\r\n剧情=你被狼吃了。\r\n\r\n"
    u8"[15]\r\n剧情=一条河。\r\n");

TEST(CompareVersions, FindsAddedRemovedMovedAndChangedNodes) {
  const StoryComparison c = CompareVersions(StoryDocument(kOlder), StoryDocument(kNow));
  ASSERT_EQ(c.added.size(), 1u);
  EXPECT_EQ(c.added[0].path, "15");
  EXPECT_EQ(Utf8(c.added[0].text), u8"一条河。");
  ASSERT_EQ(c.removed.size(), 1u);
  EXPECT_EQ(c.removed[0].path, "13");
  // [12] moved for its own text; [121], whose text others share and which
  // changed, moved with it as its child.
  ASSERT_EQ(c.moved.size(), 1u);
  EXPECT_EQ(c.moved[0].a, "12");
  EXPECT_EQ(c.moved[0].b, "14");
  EXPECT_EQ(c.moved[0].nodes, 2);
  ASSERT_EQ(c.changed.size(), 2u);
  EXPECT_EQ(c.changed[0].a, "11");
  EXPECT_EQ(c.changed[0].b, "11");
  EXPECT_EQ(Shown(c.changed[0].text), (std::vector<std::string>{u8"=你走进", u8"+了", u8"=森林。【1】左"}));
  EXPECT_EQ(c.changed[1].a, "121");
  EXPECT_EQ(c.changed[1].b, "141");
  EXPECT_EQ(Shown(c.changed[1].text), (std::vector<std::string>{u8"=你", u8"-死", u8"+被狼吃", u8"=了。"}));
  ASSERT_TRUE(c.start);
  EXPECT_EQ(Shown(*c.start), (std::vector<std::string>{u8"=你醒了。【1】走【2】停【", "-3", "+4", u8"=】看"}));
  EXPECT_FALSE(c.ending);
  EXPECT_FALSE(c.same());
  EXPECT_TRUE(CompareVersions(StoryDocument(kNow), StoryDocument(kNow)).same());
}

TEST(DiffNodes, PairsSwapsAndNeverMovesTheRoot) {
  const auto diff = [](const std::string& a, const std::string& b) {
    return DiffNodes(NodesOf(StoryDocument(Gbk(a))), NodesOf(StoryDocument(Gbk(b))));
  };
  const auto pairs = [](const std::vector<StoryDiff::Pair>& p) {
    std::vector<std::string> out;
    for (const auto& x : p) out.push_back(x.a + ">" + x.b);
    return out;
  };
  // Two choices swapped: each moved, nothing changed.
  StoryDiff d = diff(u8"[1]\n[11]\n剧情=甲\n[12]\n剧情=乙\n", u8"[1]\n[11]\n剧情=乙\n[12]\n剧情=甲\n");
  EXPECT_EQ(pairs(d.moved), (std::vector<std::string>{"11>12", "12>11"}));
  EXPECT_TRUE(d.changed.empty() && d.added.empty() && d.removed.empty());
  // The root's own text went to a new node: the root changed, the node is new.
  d = diff(u8"[1]\n剧情=甲\n", u8"[1]\n剧情=乙\n[12]\n剧情=甲\n");
  EXPECT_EQ(pairs(d.changed), (std::vector<std::string>{"1>1"}));
  EXPECT_EQ(d.added, (std::vector<std::string>{"12"}));
  EXPECT_TRUE(d.moved.empty());
  // A text that two nodes share moves nothing by itself.
  d = diff(u8"[1]\n[11]\n剧情=死\n[12]\n剧情=死\n", u8"[1]\n[13]\n剧情=死\n[14]\n剧情=死\n");
  EXPECT_TRUE(d.moved.empty());
  EXPECT_EQ(d.removed, (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(d.added, (std::vector<std::string>{"13", "14"}));
}

TEST(DiffRules, GroupsFollowMovedNodesGoToTheStartFromRemovedOnesAndStayOtherwise) {
  const StoryNodes now = NodesOf(StoryDocument(kNow)), older = NodesOf(StoryDocument(kOlder));
  // The document (now) restored to the older version.
  const PathRules rules = DiffRules(now, DiffNodes(now, older), true);
  const struct {
    const char* at;
    const char* goes;
  } cases[] = {
      {"14", "12"},     {"141", "121"},  // moved with their subtree
      {"1415", "1215"},                  // no node, below one that moved
      {"15", "1"},      {"151", "1"},    // on or below a node the version lacks
      {"11", "11"},     {"112", "112"},  {"1", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapPath(rules, c.at), c.goes) << c.at;

  // A node that stays below one that moved keeps its path.
  const StoryNodes a = NodesOf(StoryDocument(Gbk(u8"[1]\n[12]\n剧情=甲\n[121]\n剧情=乙\n")));
  const StoryNodes b = NodesOf(StoryDocument(Gbk(u8"[1]\n[12]\n剧情=丙\n[121]\n剧情=乙\n[13]\n剧情=甲\n")));
  const StoryDiff moved = DiffNodes(a, b);
  EXPECT_EQ(moved.added, (std::vector<std::string>{"12"}));
  const PathRules kept = DiffRules(a, moved, true);
  for (const auto& [at, goes] : {std::pair{"12", "13"}, {"121", "121"}, {"1215", "1215"}, {"122", "132"}})
    EXPECT_EQ(MapPath(kept, at), goes) << at;
}

// The document after `edit`, which must be one.
std::string After(const std::string& bytes, const EditResult& edit) {
  if (const Problem* p = std::get_if<Problem>(&edit)) {
    ADD_FAILURE() << p->code;
    return bytes;
  }
  std::string out = bytes;
  ApplySplices(&out, std::get<Edit>(edit).splices);
  return out;
}

TEST(RestoreVersion, MakesTheVersionsBytesAsOneStepThatUndoTakesBack) {
  EditHistory history(kNow);
  const EditResult edit = RestoreVersion(history.document(), StoryDocument(kOlder));
  ASSERT_FALSE(history.Apply(std::get<Edit>(edit), GroupChoice::kFollow));
  EXPECT_EQ(history.document().bytes(), kOlder);
  // Where the edits since the save put a group: on the moved subtree, and
  // from a node the version lacks.
  EXPECT_EQ(history.GroupPath("141"), "121");
  EXPECT_EQ(history.GroupPath("15"), "1");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.document().bytes(), kNow);
  EXPECT_FALSE(history.can_undo());
  EXPECT_EQ(history.GroupPath("141"), "141");
  // A version that cannot be edited is not brought back.
  const std::string repeated = Gbk(u8"[1]\r\n开始=a\r\n[11]\r\n剧情=b\r\n[11]\r\n剧情=c\r\n");
  const EditResult refused = RestoreVersion(history.document(), StoryDocument(repeated));
  ASSERT_TRUE(std::holds_alternative<Problem>(refused));
  EXPECT_EQ(std::get<Problem>(refused).code, "file_repeated_section");
}

TEST(RestoreNode, BringsBackTextsAndSubtreesWhereTheNodesAreNow) {
  const StoryDocument now(kNow), older(kOlder);
  const auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(Gbk(from));
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, Gbk(from).size(), Gbk(to));
  };
  // [121]'s text, at [141] where its node is now.
  EditResult edit = RestoreNode(now, older, "121", false);
  EXPECT_EQ(After(kNow, edit), replaced(kNow, u8"你被狼吃了。", u8"你死了。"));
  EXPECT_EQ(std::get<Edit>(edit).result_path, "141");
  // The subtree of [12] in place of [14]'s, its comment with it.
  edit = RestoreNode(now, older, "12", true);
  EXPECT_EQ(After(kNow, edit),
            replaced(kNow, u8"[141]\r\n剧情=你被狼吃了。", u8"; 狐狸那一段\r\n[141]\r\n剧情=你死了。"));
  EXPECT_EQ(std::get<Edit>(edit).result_path, "14");
  // A node the document lacks: its section after its parent's subtree.
  edit = RestoreNode(now, older, "13", false);
  EXPECT_EQ(After(kNow, edit), kNow + Gbk(u8"\r\n[13]\r\n剧情=一只狐狸。\r\n"));
  // The root's texts, 开始 among them.
  EXPECT_EQ(After(kNow, RestoreNode(now, older, "1", false)), replaced(kNow, u8"【4】看", u8"【3】看"));

  const auto refusal = [](const EditResult& r) { return std::holds_alternative<Problem>(r) ? std::get<Problem>(r).code : ""; };
  EXPECT_EQ(refusal(RestoreNode(now, older, "1", true)), "root_subtree");
  EXPECT_EQ(refusal(RestoreNode(now, older, "19", false)), "no_such_node");
  // Without [14…] the document has no place for [121]: [12] is gone.
  const StoryDocument without(replaced(replaced(kNow, u8"\r\n[14]\r\n剧情=你停下了。【1】看\r\n", ""),
                                       u8"\r\n[141]\r\n剧情=你被狼吃了。\r\n", ""));
  EXPECT_EQ(refusal(RestoreNode(without, older, "121", true)), "target_parent_missing");
  // The version's [11] is gone from the document and [12] moved onto its
  // path: that node is not written over, text or subtree.
  const StoryDocument moved_onto(Gbk(u8"[1]\r\n[11]\r\n剧情=乙\r\n[111]\r\n剧情=丙\r\n"));
  const StoryDocument two(Gbk(u8"[1]\r\n[11]\r\n剧情=甲\r\n[12]\r\n剧情=乙\r\n"));
  for (const bool subtree : {false, true})
    EXPECT_EQ(refusal(RestoreNode(moved_onto, two, "11", subtree)), "target_exists") << subtree;
  // Between a GBK file and a UTF-8 one, sections do not travel.
  EXPECT_EQ(refusal(RestoreNode(StoryDocument("\xEF\xBB\xBF" + std::string("[1]\r\n")), older, "13", true)),
            "version_encoding");
}

TEST(RestoreNode, GroupsOnTheReplacedSubtreeThatTheVersionLacksGoToTheStart) {
  // The document's [12] has a [122] that the version's [12] has not.
  const std::string now = Gbk(u8"[1]\r\n[12]\r\n剧情=甲\r\n[121]\r\n剧情=乙\r\n[122]\r\n剧情=丙\r\n");
  const std::string version = Gbk(u8"[1]\r\n[12]\r\n剧情=甲\r\n[121]\r\n剧情=乙乙\r\n");
  const EditResult edit = RestoreNode(StoryDocument(now), StoryDocument(version), "12", true);
  EXPECT_EQ(After(now, edit), Gbk(u8"[1]\r\n[12]\r\n剧情=甲\r\n[121]\r\n剧情=乙乙\r\n"));
  const PathRules& rules = std::get<Edit>(edit).groups;
  for (const auto& [at, goes] : {std::pair{"122", "1"}, {"121", "121"}, {"12", "12"}})
    EXPECT_EQ(MapPath(rules, at), goes) << at;
}

}  // namespace
}  // namespace studio
