// The one table of story edits. Every operation on a story that the studio's
// page, its API and `veldrin edit` offer is a row here: its name, its
// arguments, what it does to the groups in play when they follow it, and the
// function that makes it (studio/story_edits.h, which also says why each one
// may be refused); the choice labels of the texts follow every row alike.
// The API reads a row's arguments from a request's fields, the command line
// from its positions; a new operation is its function and its row, and both
// front ends have it. Arguments are GBK.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

struct EditArgument {
  const char* name;  // the request's field; the command line takes them in order
  bool text;         // a text of the story (else a node's path)
  bool optional;     // may be left out (only the last ones)
};

// The arguments of one edit by name; an optional one left out is missing.
using EditArguments = std::map<std::string, std::string>;

struct EditOperation {
  const char* name;
  std::vector<EditArgument> arguments;
  GroupEffect groups;
  // The operation on the tree alone: the texts' choice labels as they are.
  std::function<EditResult(const StoryDocument&, const EditArguments&)> tree_edit;
  const char* help;  // what it does, for the command line's help (Chinese, as all of it)

  // The edit as the front ends make it: the tree edit with the choice labels
  // of the parents' texts following it (FollowLabels), unless `keep_labels`.
  EditResult make(const StoryDocument& document, const EditArguments& arguments, bool keep_labels = false) const;
};

const std::vector<EditOperation>& EditOperations();
// The row of `name`, or null.
const EditOperation* FindEditOperation(std::string_view name);

}  // namespace studio
