// Saved routes of a story: a run of choices from a node with the way it must
// end, walked the way the step plugin moves a group, and the routes file that
// keeps them (a profile file in GBK beside the studio's drafts, which the
// plugins never read).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/check_messages.h"
#include "story/story.h"

namespace story {

// How a route's last step leaves the group: at an ending, dead (and back at
// the root), or standing on a node with a way on.
enum class RouteEnd { kEnding, kDeath, kStanding };

// A route is one run: from its start to its last step. A death sends the
// group back to [1] with nothing remembered (a story has no variables), so
// whatever a group does after a death is a route of its own; no step of a
// route comes after a death or an ending.
struct Route {
  std::string name;                  // GBK: the section's name in the file
  std::string from = "1";            // GBK: the root (after the start command), or a node to play from
  std::vector<std::string> choices;  // GBK, each as the step plugin appends it (without blanks)
  RouteEnd end = RouteEnd::kStanding;
  int line = 0;  // of its header in the routes file, 0 for a route not read from one
};

// The path a route's run is on after its choices: `from` with every choice
// appended, as the step plugin builds a group's progress.
std::string RoutePath(const Route& route);

// What one choice does to a group on `progress`.
enum class StepResult {
  kWayOn,    // it stands on the new node
  kEnding,   // the run ends at an ending, the game is over
  kDeath,    // the run ends dead; the group is back at the root
  kRefused,  // no node with a text there: the group stays where it was
};

// The step plugin's rule: `progress` + `choice` (with the blanks and the
// line breaks the plugin strips taken out) is the new path; a section of
// that name without a text refuses the choice; a text equal to the ending
// ends the game; a node with a choice "1" below it is a way on; any other is
// a death. `path` gets the new path; `progress` becomes where the group
// stands after the step (the root after a death).
StepResult TakeStep(const Story& story, std::string* progress, std::string_view choice, std::string* path);

// A choice as the step plugin appends it: without the spaces and line breaks
// it strips.
std::string StrippedChoice(std::string_view choice);

// One step of a route's walk.
struct RouteStep {
  std::string path;  // the path the choice led to; for a refused one, the path without a node
  StepResult result = StepResult::kRefused;
};

// A route walked on a story.
struct RouteWalk {
  // The route's start is the root, or a node a group can be put on to play
  // from (NodeToPlayFrom). Without it nothing is walked.
  bool start = true;
  // The steps walked: up to the first that the step plugin refuses, or up to
  // the end of the run (a death or an ending), or all of them.
  std::vector<RouteStep> steps;
  // How the walk left the group: after the last step walked, or on the start.
  RouteEnd end = RouteEnd::kStanding;
  std::string at;  // where: the node of the ending, of the death, or stood on
  // Every choice of the route was a step of its run (none refused, none after
  // its end) and the run ended as the route says.
  bool reaches = false;
};

RouteWalk WalkRoute(const Story& story, const Route& route);

// What the routes file holds, and the problems of reading it (diagnostics
// of the routes file, codes E302-W304). Routes whose name repeats an earlier
// one, or without a readable end, are left out.
struct RoutesFile {
  std::vector<Route> routes;
  std::vector<Diagnostic> problems;
};

// Reads a routes file: each route one section, named after the route, with
// the keys 从 (its start, the root when missing), 选择 (its choices,
// separated by blanks) and 结果 (结局, 死亡 or 停在, optionally followed by
// the path its choices lead to); lines that begin with ";" are comments.
// `label` names the file in the diagnostics. A file that is not GBK gives
// E302 and no routes.
RoutesFile ReadRoutes(const std::string& label, std::string_view bytes, Language language);

// The bytes of the routes file `bytes` (GBK, may be empty) after `route`
// was added to it (a section of its own at the end) or, with the route's
// name, set anew; nothing when the route would not read back as it is (a
// name or a choice the file cannot hold). The keys that are not the
// route's, and the comments, stay.
std::optional<std::string> PutRoute(std::string_view bytes, const Route& route);

// The routes file without the route named `name`; nothing when it has none.
std::optional<std::string> RemoveRoute(std::string_view bytes, std::string_view name);

// Why a route does not reach its end, as the walk found it (E301 on the
// route's line in the file `label`); nothing when it does.
std::optional<Diagnostic> RouteProblem(const std::string& label, const Route& route, const RouteWalk& walk,
                                       Language language);

// The diagnostics of the routes that do not reach their end on `story`
// (E301), on the line of each route in the file `label`.
std::vector<Diagnostic> CheckRoutes(const std::string& label, const std::vector<Route>& routes, const Story& story,
                                    Language language);

// The end a route says, or the walk found, in words: "结局 [12211]",
// "死在 [121]", "停在 [11]".
std::string DescribeEnd(RouteEnd end, std::string_view path, Language language);

// The word of an end as the routes file and the API name it: "ending",
// "death" or "standing".
const char* RouteEndName(RouteEnd end);

}  // namespace story
