// The stories of a run directory as a library: a new story, one renamed (its
// file, the groups playing it, its draft and its history), one copied, one
// deleted into the trash (a folder the plugins never read) and brought back.
// Every operation can be tried first (`dry_run`): it then says what it would
// do and writes nothing. Names are GBK.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/problem.h"
#include "studio/workspace.h"

namespace studio {

// A story of the list, with what the operator wants to know of it.
struct StoryFacts {
  std::string name;
  int nodes = 0;     // sections with a text, the root counted; -1 when the file cannot be read
  bool draft = false;  // a draft of an earlier run waits
  int playing = 0;   // groups that play it now
};

std::vector<StoryFacts> Library(const Workspace& workspace);

// What an operation did (or would do): the groups it changed, and for a
// delete where the story went in the trash.
struct LibraryReport {
  std::vector<std::string> groups;
  std::string trash_id;
};

// What happens to the groups that play a story being deleted: their game
// ends (their section goes), or they are left as they are (their story is
// gone, and the step plugin answers that the choice leads nowhere).
enum class DeletedStoryGroups { kEnd, kLeave };

// A story of its own root section, 开始 and 结束 (GBK texts), in a GBK file
// with CR LF. Refused for a name the plugins would not read or that exists.
std::variant<LibraryReport, Problem> NewStory(Workspace& w, std::string_view name, std::string_view start,
                                              std::string_view ending, bool dry_run);
// The file and the studio's files of the story renamed, and 进行的游戏 of
// every group playing it, one key at a time (a crash in between is finished
// at the next start). Refused while the story has unsaved edits here.
std::variant<LibraryReport, Problem> RenameStory(Workspace& w, std::string_view from, std::string_view to,
                                                 bool dry_run);
std::variant<LibraryReport, Problem> CopyStory(Workspace& w, std::string_view from, std::string_view to, bool dry_run);
// The groups playing it are listed in the report.
std::variant<LibraryReport, Problem> DeleteStory(Workspace& w, std::string_view name, DeletedStoryGroups groups,
                                                 bool dry_run);

// A story in the trash.
struct TrashedStory {
  std::string id;    // its place in the trash
  std::string name;  // as it was named
  std::string deleted_at;
};
std::vector<TrashedStory> Trash(const Workspace& w);
// Back under its name; refused while another story has that name.
std::variant<LibraryReport, Problem> RestoreStory(Workspace& w, std::string_view id, bool dry_run);

}  // namespace studio
