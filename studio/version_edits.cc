// A version's bytes, texts or sections spliced into the document, the groups
// carried along through the comparison of the two.
#include "studio/version_edits.h"

#include <algorithm>
#include <functional>

#include "store/game_names.h"
#include "story/story.h"
#include "studio/story_diff.h"
#include "studio/story_json.h"
#include "term/encoding.h"

namespace studio {
namespace {

std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

// The one splice that turns `before` into `after`: what lies between their
// common beginning and end; none when they are the same.
std::vector<Splice> Between(const std::string& before, const std::string& after) {
  if (before == after) return {};
  std::size_t head = 0, tail = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  return {{head, before.size() - head - tail, after.substr(head, after.size() - head - tail)}};
}

// Where the groups in play go when the document's bytes become `after`.
PathRules GroupsTo(const StoryDocument& now, const std::string& after) {
  const StoryNodes before = NodesOf(now);
  return DiffRules(before, DiffNodes(before, NodesOf(StoryDocument(after))), true);
}

std::string Value(const std::optional<DocumentKey>& key) { return key && key->has_value ? key->value : std::string(); }

// The texts of the version's `source` set on the document's `target`, each as
// its own edit sets it, one after the other: 剧情, and for the root 开始
// and 结束.
EditResult Texts(const StoryDocument& now, const DocumentSection& source, const std::string& target) {
  struct Text {
    const std::optional<DocumentKey>& had;  // in the version
    const std::optional<DocumentKey>& has;  // in the document
    std::function<EditResult(const StoryDocument&, const std::string&)> set;
  };
  const DocumentSection& mine = *now.Find(target);
  std::vector<Text> texts = {
      {source.text, mine.text, [&target](const StoryDocument& d, const std::string& v) { return SetText(d, target, v); }}};
  if (target == store::kRootSection) {
    texts.push_back({source.start, mine.start, SetStart});
    texts.push_back({source.ending, mine.ending, SetEnding});
  }
  std::string bytes = now.bytes();
  Edit edit;
  edit.result_path = target;
  for (const Text& t : texts) {
    if (Value(t.had) == Value(t.has)) continue;
    const EditResult made = t.set(StoryDocument(bytes), Value(t.had));
    if (const Problem* p = std::get_if<Problem>(&made)) return *p;
    ApplySplices(&bytes, std::get<Edit>(made).splices);
    for (const Edit::Expect& e : std::get<Edit>(made).expect) edit.expect.push_back(e);
  }
  edit.splices = Between(now.bytes(), bytes);
  return edit;
}

// The version's sections of `source` (and below it with `subtree`), renamed
// to `target`, in place of the document's there or after the parent's
// subtree.
EditResult Sections(const StoryDocument& now, const StoryDocument& version, const DocumentSection& source,
                    const std::string& target, bool subtree) {
  if (now.utf8() != version.utf8()) return Problem{"version_encoding", {}};
  if (const auto& reason = version.readonly()) return *reason;
  std::vector<const DocumentSection*> put = subtree ? version.Subtree(source.name)
                                                    : std::vector<const DocumentSection*>{&source};
  std::vector<const DocumentSection*> replaced = subtree ? now.Subtree(target) : std::vector<const DocumentSection*>{};
  const auto in_file_order = [](const DocumentSection* x, const DocumentSection* y) {
    return x->extent_begin < y->extent_begin;
  };
  std::sort(put.begin(), put.end(), in_file_order);
  std::sort(replaced.begin(), replaced.end(), in_file_order);

  Edit edit;
  edit.result_path = target;
  const std::string& from = version.bytes();
  std::string block;
  for (const DocumentSection* s : put) {
    const std::string name = target + s->name.substr(source.name.size());
    std::string in_file;
    version.ToFile(name, &in_file);
    block.append(from, s->extent_begin, s->name_begin - s->extent_begin);
    block += in_file;
    block.append(from, s->name_end, s->extent_end - s->name_end);
    if (s->text && s->text->has_value) edit.expect.push_back({name, store::kTextKey, s->text->value});
  }
  std::vector<Splice> splices;
  if (replaced.empty()) {
    std::string first;
    const std::size_t at = NewChildOffset(now, story::ParentPath(target), &first);
    splices.push_back({at, 0, first + block});
  } else {
    for (const DocumentSection* s : replaced) splices.push_back({s->extent_begin, s->extent_end - s->extent_begin, ""});
    splices.front().bytes = block;
  }
  // What follows begins a line of its own.
  Splice& put_in = splices.front();
  if (put_in.bytes.back() != '\n' && put_in.bytes.back() != '\r') put_in.bytes += now.LineBreakAt(put_in.offset);
  std::string after = now.bytes();
  ApplySplices(&after, splices);
  edit.splices = Between(now.bytes(), after);
  edit.groups = GroupsTo(now, after);
  return edit;
}

}  // namespace

EditResult RestoreVersion(const StoryDocument& now, const StoryDocument& version) {
  if (const auto& reason = version.readonly()) return *reason;
  Edit edit;
  edit.splices = Between(now.bytes(), version.bytes());
  edit.groups = GroupsTo(now, version.bytes());
  return edit;
}

EditResult RestoreNode(const StoryDocument& now, const StoryDocument& version, std::string_view path, bool subtree) {
  const DocumentSection* source = version.Find(path);
  if (source == nullptr) return Problem{"no_such_node", {Shown(path)}};
  // Where the node is now: where it moved to, or below the node above it
  // that moved, or where it was.
  const StoryNodes in_version = NodesOf(version);
  const StoryDiff diff = DiffNodes(in_version, NodesOf(now));
  const std::string target = MapPath(DiffRules(in_version, diff, false), source->name);
  if (subtree && target == store::kRootSection) return Problem{"root_subtree", {}};
  // A node the document lost comes back where it was, unless another node
  // has come to stand there since: that one is not written over.
  const bool lost = std::find(diff.removed.begin(), diff.removed.end(), source->name) != diff.removed.end();
  if (lost && !now.Subtree(target).empty()) return Problem{"target_exists", {Shown(target)}};
  if (now.Find(target) == nullptr) {
    const std::string parent = story::ParentPath(target);
    if (now.Find(parent) == nullptr) return Problem{"target_parent_missing", {Shown(target), Shown(parent)}};
  } else if (!subtree) {
    return Texts(now, *source, target);
  }
  return Sections(now, version, *source, target, subtree);
}

}  // namespace studio
