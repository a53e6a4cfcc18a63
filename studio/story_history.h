// The versions of a story that the studio shows, compares and brings back:
// the document as it stands (unsaved edits included), the file on disk, and
// the versions kept in the studio's folder (backups and snapshots); and the
// comparison of two of them by node. Names, paths and texts are GBK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/problem.h"
#include "studio/story_diff.h"
#include "studio/story_document.h"
#include "studio/text_diff.h"
#include "studio/workspace.h"

namespace studio {

// The ids of the two versions that are no files of the studio's.
constexpr char kDocumentVersion[] = "document";
constexpr char kDiskVersion[] = "disk";

struct StoryVersion {
  std::string id;       // kDocumentVersion, kDiskVersion, or a kept version's (KeptVersion::id)
  const char* kind;     // "document", "disk", "backup", "snapshot"
  std::string name;     // a snapshot's; empty for the others
  std::string made_at;  // a kept version's, local time; empty for the others
  std::uintmax_t size;  // bytes of the story
};

// The document, the file on disk (when it can be read), then the backups and
// snapshots newest first.
std::vector<StoryVersion> Versions(const Workspace& workspace, const OpenStory& story);

// The story's bytes as version `id` holds them; "no_such_version" for an id
// the story has no version of, or why the file cannot be read.
std::variant<std::string, Problem> VersionBytes(const Workspace& workspace, const OpenStory& story,
                                                std::string_view id);

// Keeps version `id` of the story (the document, say) as a snapshot named
// `label`.
std::variant<KeptVersion, Problem> MakeSnapshot(const Workspace& workspace, const OpenStory& story,
                                                std::string_view label, std::string_view id);

// How version `b` differs from version `a`.
struct StoryComparison {
  struct Node {
    std::string path, text;
  };
  std::vector<Node> added, removed;  // nodes of `b` alone, of `a` alone, in path order
  // Subtrees at another path: the node at `a` in version a is at `b` in
  // version b, and with it the `nodes` - 1 nodes below it at the same places
  // below it (a node below that moved elsewhere begins a run of its own).
  struct Move {
    std::string a, b;
    int nodes;
    std::string text;  // of the node at `b`
  };
  std::vector<Move> moved;
  // Texts that differ, of nodes moved or not: the node's path in either,
  // and the characters deleted and inserted.
  struct Change {
    std::string a, b;
    std::vector<TextPiece> text;
  };
  std::vector<Change> changed;
  // The root's 开始 and 结束, when they differ.
  std::optional<std::vector<TextPiece>> start, ending;

  bool same() const {
    return added.empty() && removed.empty() && moved.empty() && changed.empty() && !start && !ending;
  }
};

// Node by node (DiffNodes), in time linear in the story but for the maps'
// look-ups and the texts' own differences.
StoryComparison CompareVersions(const StoryDocument& a, const StoryDocument& b);

}  // namespace studio
