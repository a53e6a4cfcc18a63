// The routes file of a story kept in the saved story's terms, carried at each
// save; playtests taken as routes and replayed.
#include "studio/saved_routes.h"

#include <variant>

#include "store/game_names.h"
#include "story/profile_view.h"
#include "term/encoding.h"

namespace studio {
namespace {

// The plugins' commands as a player types them, GBK.
constexpr char kStartCommand[] = "#\xBF\xAA\xCA\xBC";      // #开始
constexpr char kStepCommand[] = "#\xD1\xA1\xD4\xF1";       // #选择
// The step command in UTF-8 with a space after it, placed by ReplayLines before a choice that
// would otherwise be read as a command.
constexpr char kStepCommandUtf8[] = u8"#选择 ";

// substr clamps to the text's size, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// `route` through the renames of one edit, or nothing when its run cannot
// follow them as choices.
std::optional<story::Route> CarryThrough(const story::Route& route, const PathRules& rules) {
  // The run is walked path by path. Each choice extends `before`, and both that path and the path
  // before it are mapped. When the mapped parent is a path prefix of a longer mapped path, the
  // choice becomes what that path adds; for example, mapped parent "B" and mapped path "Bx" give
  // "x". Any other shape refuses the whole route.
  story::Route out = route;
  std::string before = route.from;
  std::string mapped_before = MapPath(rules, before);
  out.from = mapped_before;
  out.choices.clear();
  for (const std::string& choice : route.choices) {
    const std::string path = before + story::StrippedChoice(choice);
    const std::string mapped = MapPath(rules, path);
    // The spelling as written is kept only when neither the step nor its parent moved. If only the
    // parent moved, the choice is derived again from the mapped paths.
    if (mapped == path && mapped_before == before)
      out.choices.push_back(choice);  // as the operator wrote it
    else if (mapped.size() > mapped_before.size() && IsPathPrefix(mapped_before, mapped))
      out.choices.push_back(mapped.substr(mapped_before.size()));
    else
      return std::nullopt;
    // `before` stays in the unmapped terms, so every MapPath call sees paths as they were before
    // this edit, while mapped_before tracks the new terms.
    before = path;
    mapped_before = mapped;
  }
  return out;
}

// Starts are compared by NodeKey, so two spellings of one node match, but choices are compared
// exactly, so a choice re-spelled by a carry counts as a change.
bool SameRun(const story::Route& a, const story::Route& b) {
  return story::NodeKey(a.from) == story::NodeKey(b.from) && a.choices == b.choices;
}

// Wraps the name, shown as UTF-8, in the quotation marks that messages use.
std::string Quoted(std::string_view gbk) { return "\xE2\x80\x9C" + term::ShowGbk(gbk) + "\xE2\x80\x9D"; }

// The routes file read, and refused when it cannot be read as routes.
std::variant<SavedRoutes, Problem> Readable(const StoryFolder& folder, std::string_view story) {
  // A file that exists but cannot be read returns its own problem. A missing file reads as empty
  // and passes. Among the parse diagnostics, only code E302 refuses the file.
  SavedRoutes saved = ReadSavedRoutes(folder, story, Language::kChinese);
  if (saved.unreadable) return *saved.unreadable;
  for (const story::Diagnostic& d : saved.file.problems)
    if (d.code == "E302") return Problem{"routes_file_unreadable", {saved.label}};
  return saved;
}

// Returns the first route whose name matches by SameName, or null.
const story::Route* Named(const SavedRoutes& saved, std::string_view name) {
  for (const story::Route& r : saved.file.routes)
    if (story::SameName(r.name, name)) return &r;
  return nullptr;
}

// What the plugins sent for one step, for a message.
std::string Shown(const std::vector<PlayedEvent>& events) {
  std::string out;
  // Event texts are joined with " / ", with nothing before the first.
  for (const PlayedEvent& e : events) out += (out.empty() ? "" : " / ") + e.text;
  return out;
}

// True only when text strictly extends opening; for example, opening "ab" and text "abc" give
// true, while equal texts give false.
bool Longer(const std::string& text, const std::string& opening) {
  return text.size() > opening.size() && StartsWith(text, opening);
}

}  // namespace

// A missing file is not an error: unreadable stays empty, exists stays false, and the empty bytes
// parse as a file with no routes. Any other read failure marks the file as existing but
// unreadable, and empty bytes are parsed for it too.
SavedRoutes ReadSavedRoutes(const StoryFolder& folder, std::string_view story, Language language) {
  SavedRoutes saved;
  saved.label = ".studio/routes/" + term::ShowGbk(story) + ".routes";
  Problem problem;
  std::optional<std::string> bytes = StoryFolder::Read(folder.RoutesPath(story), &problem);
  if (!bytes && problem.code != "file_missing") saved.unreadable = problem;
  saved.exists = bytes.has_value() || saved.unreadable.has_value();
  if (bytes) saved.bytes = std::move(*bytes);
  saved.file = story::ReadRoutes(saved.label, saved.bytes, language);
  return saved;
}

// Each edit's rules apply in order, and empty ones are skipped. If any edit cannot be followed,
// the original route is returned, not one carried partway.
story::Route CarryRoute(const story::Route& route, const PathMoves& moves) {
  story::Route carried = route;
  for (const PathRules& rules : moves) {
    if (rules.empty()) continue;
    std::optional<story::Route> next = CarryThrough(carried, rules);
    if (!next) return route;
    carried = std::move(*next);
  }
  return carried;
}

// Returns before reading when every edit's rules are empty. Each route whose run changes is put
// into a working copy of the bytes, and the file is written only if the copy ends up different.
std::optional<Problem> CarryRoutesOnSave(const StoryFolder& folder, std::string_view story, const PathMoves& renames) {
  bool any = false;
  for (const PathRules& rules : renames) any |= !rules.empty();
  if (!any) return std::nullopt;
  auto read = Readable(folder, story);
  if (const Problem* p = std::get_if<Problem>(&read)) return *p;
  const SavedRoutes& saved = std::get<SavedRoutes>(read);
  std::string bytes = saved.bytes;
  for (const story::Route& route : saved.file.routes) {
    const story::Route carried = CarryRoute(route, renames);
    if (SameRun(carried, route)) continue;
    // A carried choice the file could not hold leaves the route as it was.
    if (std::optional<std::string> changed = story::PutRoute(bytes, carried)) bytes = std::move(*changed);
  }
  if (bytes == saved.bytes) return std::nullopt;
  return folder.WriteRoutes(story, bytes);
}

// The name is checked first. The route is then taken back through each edit's inverted rules, last
// edit first, and carried forward again. It is written only if the round trip gives the same run,
// which keeps the file in the saved story's terms.
std::optional<Problem> AddRoute(const StoryFolder& folder, std::string_view story, const story::Route& route,
                                const PathMoves& renames) {
  auto read = Readable(folder, story);
  if (const Problem* p = std::get_if<Problem>(&read)) return *p;
  const SavedRoutes& saved = std::get<SavedRoutes>(read);
  if (Named(saved, route.name) != nullptr) return Problem{"route_exists", {Quoted(route.name)}};
  // Back through the renames, in the saved story's terms; only a route that
  // comes forward again as it is.
  story::Route back = route;
  for (auto rules = renames.rbegin(); rules != renames.rend(); ++rules) {
    if (rules->empty()) continue;
    std::optional<story::Route> earlier = CarryThrough(back, InvertRules(*rules));
    if (!earlier) return Problem{"route_needs_save", {Quoted(route.name)}};
    back = std::move(*earlier);
  }
  if (!SameRun(CarryRoute(back, renames), route)) return Problem{"route_needs_save", {Quoted(route.name)}};
  const std::optional<std::string> bytes = story::PutRoute(saved.bytes, back);
  if (!bytes) return Problem{"bad_route_name", {Quoted(route.name)}};
  return folder.WriteRoutes(story, *bytes);
}

// Removal uses the stored route's own name, since Named matches by SameName. An unknown name and a
// failed RemoveRoute both report no_such_route.
std::optional<Problem> DeleteRoute(const StoryFolder& folder, std::string_view story, std::string_view name) {
  auto read = Readable(folder, story);
  if (const Problem* p = std::get_if<Problem>(&read)) return *p;
  const SavedRoutes& saved = std::get<SavedRoutes>(read);
  const story::Route* route = Named(saved, name);
  const std::optional<std::string> bytes = route ? story::RemoveRoute(saved.bytes, route->name) : std::nullopt;
  if (!bytes) return Problem{"no_such_route", {Quoted(name)}};
  return folder.WriteRoutes(story, *bytes);
}

// Steps through the lines with TakeStep, keeping `run` as the run under way and `last` as the
// latest run that ended. A death or an ending stores the run and starts again at the root. After a
// death, play goes on recording; after an ending, only a start command does.
std::optional<story::Route> RouteOfPlaytest(const story::Story& story, const std::string& from,
                                            const std::vector<std::string>& lines) {
  story::Route run;
  run.from = from.empty() ? store::kRootSection : from;
  std::string progress = run.from;
  std::optional<story::Route> last;
  bool over = false;  // an ending ended the game: nothing but a new start counts
  const auto begin_again = [&] {
    run = story::Route();
    progress = store::kRootSection;
  };
  for (const std::string& line : lines) {
    std::string choice = line;
    if (StartsWith(line, kStartCommand)) {
      begin_again();
      over = false;
      continue;
    }
    if (StartsWith(line, kStepCommand))
      choice = line.substr(sizeof kStepCommand - 1);
    else if (StartsWith(line, "#") || StartsWith(line, "/"))
      continue;  // no plugin takes it
    // An empty choice leaves a group where it stands; the file has no room
    // for one.
    if (over || story::StrippedChoice(choice).empty()) continue;
    std::string path;
    const story::StepResult result = story::TakeStep(story, &progress, choice, &path);
    if (result == story::StepResult::kRefused) continue;
    // The choice is stored stripped, the same form CarryThrough appends to build paths.
    run.choices.push_back(story::StrippedChoice(choice));
    if (result == story::StepResult::kWayOn) continue;
    // A step that neither goes on nor is refused ends the run: kEnding marks an ending, and any
    // other result marks a death.
    run.end = result == story::StepResult::kEnding ? story::RouteEnd::kEnding : story::RouteEnd::kDeath;
    last = run;
    over = result == story::StepResult::kEnding;
    begin_again();
  }
  // A run with steps under way wins over one that ended. For example, lines that die once and then
  // take two steps return the two-step run.
  if (!run.choices.empty()) return run;
  return last;
}

// A choice starting with '#' or '/' would be taken as a command, so it is sent after the step
// command, which RouteOfPlaytest strips off again.
std::vector<std::string> ReplayLines(const story::Route& route) {
  std::vector<std::string> lines;
  for (const std::string& choice : route.choices) {
    const std::string shown = term::ShowGbk(choice);
    lines.push_back(StartsWith(choice, "#") || StartsWith(choice, "/") ? kStepCommandUtf8 + shown : shown);
  }
  return lines;
}

// First scans the start and every walked step for an error event. It then requires the start's
// reply to be the start text, or the starting node's text. Finally, each walk step is checked
// against its events; missing events count as empty, so a replay that stops short fails at its
// first missing step.
std::optional<Problem> CompareReplay(const story::Story& story, const story::Route& route,
                                     const std::vector<std::vector<PlayedEvent>>& played, Language language) {
  const story::RouteWalk walk = story::WalkRoute(story, route);
  const auto text_of = [&](const std::string& path) {
    const auto node = story.nodes.find(story::NodeKey(path));
    return node != story.nodes.end() ? term::ShowGbk(node->second.text) : std::string();
  };
  const std::string start = term::ShowGbk(story.start);
  // Index 0 is the start, so `<=` covers every choice, and events beyond the route's choices are
  // not scanned.
  for (std::size_t step = 0; step < played.size() && step <= walk.steps.size(); ++step)
    for (const PlayedEvent& e : played[step])
      if (e.type == "error") return Problem{"replay_error", {std::to_string(step), e.text}};
  // The start: the start text, or the node's own text for a playtest from it.
  const std::string first = route.from == store::kRootSection ? start : text_of(route.from);
  const auto reply_of = [](const std::vector<PlayedEvent>& events) {
    for (const PlayedEvent& e : events)
      if (e.type == "reply") return e.text;
    return std::string();
  };
  const auto post_of = [](const std::vector<PlayedEvent>& events) {
    for (const PlayedEvent& e : events)
      if (e.type == "post") return e.text;
    return std::string();
  };
  if (played.empty() || reply_of(played[0]) != first)
    return Problem{"replay_differs",
                   {"0", story::DescribeEnd(story::RouteEnd::kStanding, route.from, language),
                    played.empty() ? "" : Shown(played[0])}};
  for (std::size_t i = 0; i < walk.steps.size(); ++i) {
    const story::RouteStep& s = walk.steps[i];
    const std::vector<PlayedEvent> none;
    // Step i is answered by played[i + 1], because played[0] holds the start.
    const std::vector<PlayedEvent>& events = i + 1 < played.size() ? played[i + 1] : none;
    const std::string text = text_of(s.path), reply = reply_of(events), post = post_of(events);
    bool same = false;
    std::string expected;
    // Going on needs a reply equal to the node text and no post. An ending needs a reply that
    // extends the node text and no post. A death needs a post that extends the node text and a
    // reply back at the start text. A refused step needs any reply and no post.
    switch (s.result) {
      case story::StepResult::kWayOn:
        same = post.empty() && reply == text;
        expected = story::DescribeEnd(story::RouteEnd::kStanding, s.path, language);
        break;
      case story::StepResult::kEnding:
        same = post.empty() && Longer(reply, text);
        expected = story::DescribeEnd(story::RouteEnd::kEnding, s.path, language);
        break;
      case story::StepResult::kDeath:
        same = Longer(post, text) && reply == start;
        expected = story::DescribeEnd(story::RouteEnd::kDeath, s.path, language);
        break;
      case story::StepResult::kRefused:
        same = post.empty() && !reply.empty();
        expected = Describe({"replay_no_node", {"[" + term::ShowGbk(s.path) + "]"}}, language);
        break;
    }
    if (!same) return Problem{"replay_differs", {std::to_string(i + 1), expected, Shown(events)}};
  }
  return std::nullopt;
}

}  // namespace studio
