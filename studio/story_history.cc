// Versions found by their ids, and compared.
#include "studio/story_history.h"

#include <unordered_map>

#include "store/game_names.h"
#include "story/story.h"

namespace studio {
namespace {

// Only whether the file can be read, and its size, matter to Versions, so the reason a read fails
// is dropped and the disk entry is simply left out.
std::optional<std::string> DiskBytes(const OpenStory& story) {
  Problem unreadable;
  return StoryFolder::Read(story.path, &unreadable);
}

// The root's 开始 or 结束 as a read gives it.
std::string RootValue(const StoryDocument& d, std::optional<DocumentKey> DocumentSection::*key) {
  const DocumentSection* root = d.Find(store::kRootSection);
  // A missing root, a missing key and a key without a value all give the empty string, so they
  // compare equal to one another.
  return root != nullptr && (root->*key) && (root->*key)->has_value ? (root->*key)->value : std::string();
}

std::optional<std::vector<TextPiece>> TextChange(const std::string& a, const std::string& b) {
  // Equal texts give nothing rather than a single "=" piece, so StoryComparison::same() sees no
  // change.
  if (a == b) return std::nullopt;
  return DiffText(a, b);
}

}  // namespace

std::vector<StoryVersion> Versions(const Workspace& workspace, const OpenStory& story) {
  // The document entry always comes first, sized from its current bytes, unsaved edits included.
  std::vector<StoryVersion> out = {
      {kDocumentVersion, "document", "", "", story.history->document().bytes().size()}};
  if (const std::optional<std::string> disk = DiskBytes(story)) out.push_back({kDiskVersion, "disk", "", "", disk->size()});
  for (const KeptVersion& v : workspace.folder().KeptVersions(story.name))
    out.push_back({v.id, v.snapshot ? "snapshot" : "backup", v.name, v.made_at, v.size});
  return out;
}

std::variant<std::string, Problem> VersionBytes(const Workspace& workspace, const OpenStory& story,
                                                std::string_view id) {
  if (id == kDocumentVersion) return story.history->document().bytes();
  if (id == kDiskVersion) {
    Problem problem;
    if (std::optional<std::string> bytes = StoryFolder::Read(story.path, &problem)) return std::move(*bytes);
    return problem;
  }
  // Any id other than the two fixed ones is looked up among the folder's kept versions.
  return workspace.folder().ReadKeptVersion(story.name, id);
}

std::variant<KeptVersion, Problem> MakeSnapshot(const Workspace& workspace, const OpenStory& story,
                                                std::string_view label, std::string_view id) {
  const auto bytes = VersionBytes(workspace, story, id);
  // A version that cannot be read is returned before anything is written.
  if (const Problem* p = std::get_if<Problem>(&bytes)) return *p;
  return workspace.folder().WriteSnapshot(story.name, label, std::get<std::string>(bytes));
}

StoryComparison CompareVersions(const StoryDocument& a, const StoryDocument& b) {
  const StoryNodes before = NodesOf(a), after = NodesOf(b);
  const StoryDiff diff = DiffNodes(before, after);
  StoryComparison out;
  for (const std::string& path : diff.added) out.added.push_back({path, after.at(path).text});
  for (const std::string& path : diff.removed) out.removed.push_back({path, before.at(path).text});
  // A move whose parent moved to its new parent, under the same choice, is
  // part of the parent's run; parents come first in path order.
  std::unordered_map<std::string, std::size_t> run_of;  // by the path in `a`
  std::unordered_map<std::string, std::string> moved_to;
  // Example: 12>14 has no moved parent, so it opens run 0 and records moved_to["12"]="14"; then
  // 121>141 finds its parent "12" moved to "14", so it joins run 0 and nodes becomes 2. This
  // relies on parents coming before children in diff.moved.
  for (const StoryDiff::Pair& m : diff.moved) {
    const std::string up_a = story::ParentPath(m.a), up_b = story::ParentPath(m.b);
    const auto parent = moved_to.find(up_a);
    const bool along = parent != moved_to.end() && parent->second == up_b &&
                       m.a.compare(up_a.size(), std::string::npos, m.b, up_b.size(), std::string::npos) == 0;
    if (along) {
      // up_a is in run_of, since every path put in moved_to is put in run_of too.
      run_of[m.a] = run_of.at(up_a);
      ++out.moved[run_of[m.a]].nodes;
    } else {
      run_of[m.a] = out.moved.size();
      out.moved.push_back({m.a, m.b, 1, after.at(m.b).text});
    }
    // Every move is recorded, run members included, so their own children can join the same run.
    moved_to[m.a] = m.b;
  }
  for (const StoryDiff::Pair& c : diff.changed)
    out.changed.push_back({c.a, c.b, DiffText(before.at(c.a).text, after.at(c.b).text)});
  out.start = TextChange(RootValue(a, &DocumentSection::start), RootValue(b, &DocumentSection::start));
  out.ending = TextChange(RootValue(a, &DocumentSection::ending), RootValue(b, &DocumentSection::ending));
  return out;
}

}  // namespace studio
