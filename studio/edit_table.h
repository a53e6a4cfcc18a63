// The one table of story edits. Every operation on a story that the studio's
// page, its API and `veldrin edit` offer is a row here: its name, its
// arguments, what it does to the groups in play when they follow it, and the
// function that makes it (studio/story_edits.h, which also says why each one
// may be refused); the choice labels of the texts follow every row alike.
// The API reads a row's arguments from a request's fields, the command line
// from its positions and options; a new operation is its function and its
// row, and both front ends have it. Arguments are GBK.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/story_document.h"
#include "studio/story_edits.h"

namespace studio {

// What happens to the groups in play that stand on a path an edit renames
// or deletes: they follow it (carried along by a rename, sent to the start
// by a delete) or are left where they stand. The API, the page, the command
// line and the guide call the two "follow" and "leave".
enum class GroupChoice { kFollow, kLeave };

const char* GroupChoiceName(GroupChoice choice);
// The choice of that name, or nothing.
std::optional<GroupChoice> GroupChoiceNamed(std::string_view name);

// What following means for the groups an operation touches.
enum class GroupEffect {
  kNone,         // it renames and deletes no path
  kCarried,      // a renamed path takes its groups along
  kSentToStart,  // a deleted path sends its groups to the start
};

// What an argument is, and so how each front end takes it.
enum class ArgumentKind {
  kPath,     // a node's path: the command line takes it in its place
  kText,     // a text of the story: in its place
  kStory,    // the name of another story of the same folder: an option (--from-story NAME)
  kFlag,     // yes or no: the API's boolean, an option without a value (--whole-word); "1" when yes
  kNumbers,  // numbers from 1: the API's array of integers, an option of them joined by "," (--hits 1,3)
};

struct EditArgument {
  const char* name;  // the request's field; as an option, "--" and the name with "-" for "_"
  ArgumentKind kind;
  bool optional;  // may be left out (of those in their places, only the last ones)

  // Taken in its place on the command line (else as an option).
  bool positional() const { return kind == ArgumentKind::kPath || kind == ArgumentKind::kText; }
};

// The arguments of one edit by name; an optional one left out (a flag that
// is no) is missing.
using EditArguments = std::map<std::string, std::string>;

// The document of another story by its name (GBK) as the front end has it
// (the studio: with its unsaved edits), or why there is none.
using StoryLookup = std::function<std::variant<const StoryDocument*, Problem>(std::string_view name)>;

struct EditOperation {
  const char* name;
  std::vector<EditArgument> arguments;
  GroupEffect groups;
  // The operation on the tree alone: the texts' choice labels as they are.
  std::function<EditResult(const StoryDocument&, const EditArguments&, const StoryLookup&)> tree_edit;
  const char* help;  // what it does, for the command line's help (Chinese, as all of it)

  // The edit as the front ends make it: the tree edit with the choice labels
  // of the parents' texts following it (FollowLabels), unless `keep_labels`.
  // `stories` finds the story an argument of kind kStory names; without it
  // such an argument names no story.
  EditResult make(const StoryDocument& document, const EditArguments& arguments, bool keep_labels = false,
                  const StoryLookup& stories = {}) const;
};

const std::vector<EditOperation>& EditOperations();
// The row of `name`, or null.
const EditOperation* FindEditOperation(std::string_view name);

}  // namespace studio
