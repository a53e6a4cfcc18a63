// The edits that bring back a version of a story into the document: the
// whole version, one node's text, or one subtree's sections. Each is an Edit
// like any other (studio/story_edits.h): splices of the document's bytes
// that EditHistory applies with undo, and rules that carry the groups in
// play along. Paths are GBK.
#pragma once

#include <string_view>

#include "studio/story_document.h"
#include "studio/story_edits.h"

namespace studio {

// The document's bytes become the version's. The groups follow the
// comparison of the two (DiffNodes, DiffRules): those on or below a node
// that moved go with it, those on a node the version lacks go to the start,
// the others stay. A version the studio could only read (readonly) is
// refused with its reason: restored, it could not be edited or undone.
EditResult RestoreVersion(const StoryDocument& now, const StoryDocument& version);

// The node at `path` of `version` brought back, where the document has it
// now: at the path the comparison of the version with the document finds
// it at (or below the node above it, when it moved), which `result_path`
// names.
// - Without `subtree`: its text (and for the root, 开始 and 结束 too); a
//   node the document lacks gets its section as the version has it.
// - With `subtree`: the version's sections of the node and every node below
//   it, as the version has them (their comments too), in place of the
//   document's there; groups that stood on a node the restored subtree
//   lacks go to the start. Refused for the root ("root_subtree": that is
//   the whole version) and between files of different encodings
//   ("version_encoding").
// A node whose parent the document lacks is refused
// ("target_parent_missing"); so is a path the version has no node at.
EditResult RestoreNode(const StoryDocument& now, const StoryDocument& version, std::string_view path, bool subtree);

}  // namespace studio
