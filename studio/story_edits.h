// The operations on a story: each one says which bytes of the file change
// (only the lines it must) and how groups that stand on a path it renames or
// deletes could follow, or why it is refused. Nothing is applied here; see
// EditHistory. The page, the API and `veldrin edit` reach them through their
// rows in the one table of edits (studio/edit_table.h). Paths and texts are
// GBK.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/path_rules.h"
#include "studio/problem.h"
#include "studio/story_document.h"
#include "studio/text_search.h"
#include "story/text_counts.h"

namespace studio {

// A value the plugins read back must fit their buffer.
constexpr std::size_t kLongestText = story::kLongestValue;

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
  // The nodes whose texts had their choice labels renumbered with the edit
  // (FollowLabels), by path; the root's for its 开始 too.
  std::vector<std::string> labels;
  // The hits a replace replaced, as FindText found them.
  std::vector<TextHit> replaced;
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

// A copy of the node `from` of `source` and every section below it at `to`
// of `story`, which must be free, under an existing node and end in a
// choice 1–9; in the same story (`source` is `story`) not below `from`.
// Each section comes as the source file holds it, from the comment lines
// above its header that belong to it to its last line that is not blank:
// its texts, its other keys and its comments, its header renamed
// ([12…] → [13…]). The copy goes after the subtree of its new parent, set
// apart as the file sets its sections apart, in the story's own line breaks
// and encoding. No group follows a copy and no choice label changes: the
// source keeps its label, the copy gets none (the checker's W151 points at
// it). Refused when `source` may only be read, or a line of it has no form
// in this file's encoding.
EditResult Copy(const StoryDocument& story, std::string_view from, std::string_view to, const StoryDocument& source);

// Every hit of `search` (FindText), or only the hits numbered `numbers`,
// replaced by `with` (GBK): each text with hits set anew, all in one edit.
// Refused, and nothing replaced, when nothing is found ("text_not_found"), a
// number names no hit ("no_such_hit"), or a text would then be more than
// the plugins read whole ("replaced_too_long", naming its node). The texts
// stay GBK: the hits are whole characters, and `with` is GBK. A text of a
// UTF-8 file without a GBK form reads as empty, as the plugins read it, and
// holds no hit.
EditResult Replace(const StoryDocument& story, const TextSearch& search, std::string_view with,
                   const std::vector<int>& numbers);

// Two nodes, neither below the other, trade places with their subtrees.
EditResult Swap(const StoryDocument& story, std::string_view a, std::string_view b);

// Room for a new choice at `path`: it and its later siblings move up by one
// choice (refused when that would need a tenth). With a text, the new node is
// added at `path` too.
EditResult Insert(const StoryDocument& story, std::string_view path, const std::optional<std::string>& text);

// Fills the gap at `path`, a free choice with later siblings: each of them
// moves down by one choice with its subtree (Insert without a text, the
// other way). Refused when a section's path passes through `path`
// ("no_gap") or no later sibling comes after it ("no_later_choice").
EditResult CloseGap(const StoryDocument& story, std::string_view path);

// The gaps among a node's choices, as CloseGap takes them: each choice
// '1'–'8' through which no section's path passes while a later choice's
// does. `taken(d)`: some section's path passes through choice d ('1'–'9').
std::vector<char> Gaps(const std::function<bool(char)>& taken);

// `edit` (passed through when refused) with the choice labels of the texts
// it makes wrong put right: where it gives a choice another number under the
// same parent (move, swap, insert, close_gap), the labels of that choice in
// the parent's 剧情, and in 开始 for the root, get the new number in the
// width they had (story/choice_labels.h). Only texts that use labels change,
// only in their digits, and only labels that stand for a child the edit
// renumbers. A choice that leaves its parent (a delete, a move under another
// node) keeps its label in the old parent's text and the new parent's text
// gets none: which words go with it is the author's to say, and the checker
// points at the label (W150) and the unlabelled child (W151).
EditResult FollowLabels(const StoryDocument& story, EditResult edit);

// Where add_child puts a new child of `parent` in the file (after the
// parent's subtree), and what must come before it there: a line break when
// the file's last line has none.
std::size_t NewChildOffset(const StoryDocument& story, std::string_view parent, std::string* break_before);

}  // namespace studio
