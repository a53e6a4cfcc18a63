// The operations on a story: each one says which bytes of the file change
// (only the lines it must) and how groups that stand on a path it renames or
// deletes could follow, or why it is refused. Nothing is applied here; see
// EditHistory. The page, the API and `veldrin edit` reach them through their
// rows in the one table of edits (studio/edit_table.h). Paths and texts are
// GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/path_rules.h"
#include "studio/problem.h"
#include "studio/story_document.h"

namespace studio {

// A value the plugins read back must fit their buffer.
constexpr std::size_t kLongestText = 10239;

struct Edit {
  std::vector<Splice> splices;  // against the document's bytes; none: nothing changes
  // Where the groups that stand on a path the edit renames or deletes go
  // when they follow it: carried along a rename, sent to the start by a
  // delete.
  PathRules groups;
  std::string result_path;  // the node the operation made or moved, if any
  // What a read must give afterwards: section, key and value.
  struct Expect {
    std::string section, key, value;
  };
  std::vector<Expect> expect;
};

using EditResult = std::variant<Edit, Problem>;

// The texts: "剧情" of a node that exists, "开始" and "结束" of [1]. A text
// that would break its line (CR, LF, a zero byte) or that the plugins would
// read only in part is refused; blanks at its ends and matching quotes around
// it are kept by quoting it.
EditResult SetText(const StoryDocument& story, std::string_view path, std::string_view text);
EditResult SetStart(const StoryDocument& story, std::string_view text);
EditResult SetEnding(const StoryDocument& story, std::string_view text);

// A child of `path` with the lowest free choice 1–9, after the parent's
// subtree in the file.
EditResult AddChild(const StoryDocument& story, std::string_view path, std::string_view text);

// The node and every section below it.
EditResult Delete(const StoryDocument& story, std::string_view path);

// The node renamed to `to`, and every section below it with it
// ([12…] → [13…]). `to` must be free, under an existing node, end in a
// choice 1–9, and not lie below `from`.
EditResult Move(const StoryDocument& story, std::string_view from, std::string_view to);

// Two nodes, neither below the other, trade places with their subtrees.
EditResult Swap(const StoryDocument& story, std::string_view a, std::string_view b);

// Room for a new choice at `path`: it and its later siblings move up by one
// choice (refused when that would need a tenth). With a text, the new node is
// added at `path` too.
EditResult Insert(const StoryDocument& story, std::string_view path, const std::optional<std::string>& text);

}  // namespace studio
