// The saved routes of a story as the studio keeps them: its routes file,
// written in the terms of the story as last saved and rewritten right after
// each save with the renames of the edits since (as the groups in play
// follow them), so that undo and redo need nothing of their own; routes
// shown, walked and added in the terms of the document as it stands; a run
// of a playtest taken as a route; a replay through the real plugins
// compared with the walk. Names, paths and choices are GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studio/path_rules.h"
#include "studio/problem.h"
#include "studio/story_folder.h"
#include "story/routes.h"
#include "story/story.h"

namespace studio {

// A story's routes file as it is on disk.
struct SavedRoutes {
  std::string label;   // names the file in diagnostics: ".studio/routes/<story>.routes", UTF-8
  bool exists = false;
  std::string bytes;
  story::RoutesFile file;  // its routes, in the terms of the story as saved, and its problems
  // Why a file that is there cannot be read ("read_failed", "not_a_file"):
  // it then holds no routes.
  std::optional<Problem> unreadable;
};

// The routes file of `story`; a file that is missing holds no routes.
SavedRoutes ReadSavedRoutes(const StoryFolder& folder, std::string_view story, Language language);

// `route` through the renames of edits `moves`, one edit after the other:
// the start and every path of its run renamed, its choices what the new
// paths append. A route that a rename cannot follow as choices (a node moved
// away from its parent's place) stays as it is, and so does every route
// through a deleted node: such a route no longer reaches its end, and an
// undo brings it back.
story::Route CarryRoute(const story::Route& route, const PathMoves& moves);

// After a save: every route of the file carried through the renames of the
// edits since the last save. Nothing is written when none moves.
std::optional<Problem> CarryRoutesOnSave(const StoryFolder& folder, std::string_view story,
                                         const PathMoves& renames);

// Adds `route`, given in the terms of the document now (after the renames
// `renames` since the save), to the routes file. Refused: a route of that
// name exists ("route_exists"), a name or a choice the file cannot hold
// ("bad_route_name"), a route that the renames since the save cannot take
// back to the saved story ("route_needs_save"), a routes file that cannot be
// read ("routes_file_unreadable").
std::optional<Problem> AddRoute(const StoryFolder& folder, std::string_view story, const story::Route& route,
                                const PathMoves& renames);
// Removes the route of that name ("no_such_route" when there is none).
std::optional<Problem> DeleteRoute(const StoryFolder& folder, std::string_view story, std::string_view name);

// The route a playtest's lines make on `story` from `from` (the root, or the
// node the playtest began on): each line as the playtest hands it on (the
// start command begins again at the root, a line with the step command or
// without a command is a choice, other commands reach no plugin), the steps
// the step plugin refuses left out. It is the last run: the one the group is
// on, or, when it has taken no step yet, the one that ended last. Nothing
// when no run took a step. The route has no name yet.
std::optional<story::Route> RouteOfPlaytest(const story::Story& story, const std::string& from,
                                            const std::vector<std::string>& lines);

// The lines that play `route`'s choices in a playtest (UTF-8): each choice as
// it is, or after the step command when the playtest would take it for a
// command of its own.
std::vector<std::string> ReplayLines(const story::Route& route);

// An event of a playtest as /api/play answers it.
struct PlayedEvent {
  std::string type;  // "reply", "post", "error"
  std::string text;  // UTF-8, without CR
};

// Whether the real plugins played `route` as the walk says: `played[0]` the
// events of the playtest's start, `played[k]` those of its k-th choice. The
// first step where they differ, and how; nothing when they agree.
std::optional<Problem> CompareReplay(const story::Story& story, const story::Route& route,
                                     const std::vector<std::vector<PlayedEvent>>& played, Language language);

}  // namespace studio
