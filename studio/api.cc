// The API's routes: JSON in, the workspace's operations, JSON out. Texts
// cross this boundary as UTF-8 and are GBK inside.
#include "studio/api.h"

#include <utility>

#include "store/game_names.h"
#include "studio/api_call.h"
#include "studio/edit_table.h"
#include "studio/history_json.h"
#include "studio/library_table.h"
#include "studio/saved_routes.h"
#include "studio/story_diff.h"
#include "studio/story_json.h"
#include "studio/text_search.h"
#include "studio/version_edits.h"
#include "studio/workspace.h"
#include "story/check.h"
#include "story/outcomes_report.h"
#include "story/profile_view.h"
#include "story/routes.h"
#include "term/encoding.h"

namespace studio {

using nlohmann::json;

// State shared by every handler: the workspace and two caches keyed by story name. Each cache
// entry is stamped with the history revision it was built from, so a lookup at another revision
// rebuilds it.
struct ApiState {
  explicit ApiState(std::string run_dir) : workspace(std::move(run_dir)) {}
  Workspace workspace;
  // The nodes of each open story as last sent, with the revision they show.
  std::map<std::string, std::pair<int, StoryNodes>> nodes;
  // The tree of each open story for its odds and routes, with its revision.
  std::map<std::string, std::pair<int, std::optional<story::Story>>> trees;
  // The routes by method and path.
  std::map<std::pair<std::string, std::string>, ApiHandler> routes;
};

namespace {

std::string Utf8(std::string_view gbk) { return term::ShowGbk(gbk); }

// Opens the story named by the GBK field `field`. Fail ends the request, so the get below runs
// only on a story that opened.
OpenStory& Story(ApiState& state, const ApiCall& call, const char* field) {
  const auto result = state.workspace.Open(call.GbkField(field));
  if (const Problem* p = std::get_if<Problem>(&result)) call.Fail(*p);
  return *std::get<OpenStory*>(result);
}

// A change names the revision it was made on.
OpenStory& StoryAtRevision(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "story");
  // A change built against an older revision is refused as "stale", and the refusal carries the
  // current revision.
  if (call.IntegerField("revision") != story.history->revision())
    call.Fail({"stale", {std::to_string(story.history->revision())}});
  return story;
}

const StoryNodes& Nodes(ApiState& state, const OpenStory& story) {
  auto& cached = state.nodes[story.name];
  // A new map entry has revision 0 and no nodes. The empty check makes the first call build even
  // when the history's revision is also 0.
  if (cached.first != story.history->revision() || cached.second.empty())
    cached = {story.history->revision(), NodesOf(story.history->document())};
  return cached.second;
}

const story::Story& Tree(ApiState& state, const OpenStory& story) {
  auto& cached = state.trees[story.name];
  // The same revision check as for the nodes. An entry that has never been built holds no tree, so
  // the first call always builds one.
  if (cached.first != story.history->revision() || !cached.second)
    cached = {story.history->revision(), TreeOf(story.history->document())};
  return *cached.second;
}

// The nodes as last sent, taken out of the cache before a change.
StoryNodes TakeNodes(ApiState& state, const OpenStory& story) {
  // Brings the cache up to date first, so "before" is the state the page last saw. The stamp of −1
  // then makes the next Nodes call rebuild instead of reading the map that has just been moved
  // out.
  Nodes(state, story);
  auto& cached = state.nodes[story.name];
  cached.first = -1;
  return std::move(cached.second);
}

// The root's start and ending texts, with their counts.
json Texts(const StoryDocument& d) {
  const DocumentSection* root = d.Find(store::kRootSection);
  json out;
  for (const auto& [name, key] : {std::pair{"start", root ? &root->start : nullptr},
                                  std::pair{"ending", root ? &root->ending : nullptr}}) {
    // A missing root, a missing key, or a key without a value all read as an empty text, whose
    // counts are those of "".
    const std::string gbk = key && *key && (*key)->has_value ? (*key)->value : "";
    out[name] = Utf8(gbk);
    out[std::string(name) + "_counts"] = CountsJson(gbk);
  }
  return out;
}

// The full answer for loading a story: every node, its flags and the root's texts, as opposed to
// State, which answers a change.
json Document(ApiState& state, const ApiCall& call, const OpenStory& story) {
  const StoryDocument& d = story.history->document();
  json nodes = json::array();
  for (const auto& [path, node] : Nodes(state, story)) nodes.push_back(NodeJson(node));
  const auto& reason = d.readonly();
  json draft;
  // "file_changed" is true when the file on disk no longer matches the digest the draft was based
  // on.
  if (story.draft)
    draft = {{"saved_at", story.draft->saved_at}, {"file_changed", story.draft->base_digest != story.disk_digest}};
  json out = {{"name", Utf8(story.name)},
              {"revision", story.history->revision()},
              {"dirty", story.history->dirty()},
              {"readonly", reason ? json(Describe(*reason, call.language())) : json()},
              {"encoding", d.utf8() ? "utf-8-bom" : "gbk"},
              {"text_limit", kLongestText},
              {"nodes", std::move(nodes)},
              {"can_undo", story.history->can_undo()},
              {"can_redo", story.history->can_redo()},
              {"draft", draft}};
  out.update(Texts(d));
  return out;
}

// The answer to a change: the history flags and the root texts, plus the node lists the caller
// worked out.
json State(const OpenStory& story, json changed, json removed, json moved_lines) {
  json out = {{"revision", story.history->revision()}, {"dirty", story.history->dirty()},
              {"can_undo", story.history->can_undo()}, {"can_redo", story.history->can_redo()},
              {"changed", changed},                    {"removed", removed},
              {"moved_lines", moved_lines}};
  out.update(Texts(story.history->document()));
  return out;
}

// What a change answers: the new state and the nodes that changed.
json Changed(ApiState& state, const OpenStory& story, const StoryNodes& before) {
  json changed, removed, moved;
  NodeChanges(before, Nodes(state, story), &changed, &removed, &moved);
  return State(story, std::move(changed), std::move(removed), std::move(moved));
}

// A new text of one node alone changes only that node (see UpdateText).
json TextChanged(ApiState& state, const OpenStory& story, StoryNodes before, std::string_view path) {
  // When UpdateText cannot account for the change by this one node, the answer falls back to the
  // full node-by-node diff against `before`.
  if (!UpdateText(&before, story.history->document(), path)) return Changed(state, story, before);
  const StoryNode& node = before.at(story.history->document().Find(path)->name);
  json out = State(story, json::array({NodeJson(node)}), json::array(), json::array());
  // The patched nodes become the cache at the current revision, so the next Nodes call does not
  // rebuild them.
  state.nodes[story.name] = {story.history->revision(), std::move(before)};
  return out;
}

json GroupMovesJson(const std::vector<GroupMove>& moves) {
  json out = json::array();
  for (const GroupMove& m : moves)
    out.push_back({{"group", Utf8(m.group)}, {"progress", Utf8(m.progress)},
                   {"becomes", m.becomes ? json(Utf8(*m.becomes)) : json()}});
  return out;
}

// kNone and any value not listed in the switch both give "none".
const char* GroupEffectName(GroupEffect effect) {
  switch (effect) {
    case GroupEffect::kCarried:
      return "carried";
    case GroupEffect::kSentToStart:
      return "sent_to_start";
    case GroupEffect::kNone:
      break;
  }
  return "none";
}

// The operation's row, and its arguments as the table names them: texts,
// paths and names from text fields, a flag from a boolean, numbers from an
// array of integers.
EditArguments ArgumentsOf(const ApiCall& call, const EditOperation& op) {
  EditArguments arguments;
  for (const EditArgument& a : op.arguments) {
    // An optional argument the request leaves out stays absent from the map.
    if (a.optional && !call.Has(a.name)) continue;
    if (a.kind == ArgumentKind::kFlag) {
      // A flag is passed as "1" only when it is true. A false flag leaves the argument absent,
      // just like an omitted one.
      if (call.Flag(a.name)) arguments[a.name] = "1";
    } else if (a.kind == ArgumentKind::kNumbers) {
      std::string joined;
      // Integers are joined with commas. For example, [3, 1, 2] becomes "3,1,2", and an empty list
      // becomes "".
      for (int n : call.IntegerList(a.name)) joined += (joined.empty() ? "" : ",") + std::to_string(n);
      arguments[a.name] = joined;
    } else {
      arguments[a.name] = call.GbkField(a.name);
    }
  }
  return arguments;
}

// Another story as the studio has it, unsaved edits included.
StoryLookup Stories(ApiState& state) {
  // The lookup keeps a reference to `state`, so it must not be called after the Api is gone. Each
  // name is opened through the workspace, so unsaved edits are seen.
  return [&state](std::string_view name) -> std::variant<const StoryDocument*, Problem> {
    const auto opened = state.workspace.Open(name);
    if (const Problem* p = std::get_if<Problem>(&opened)) return *p;
    return &std::get<OpenStory*>(opened)->history->document();
  };
}

GroupChoice GroupChoiceOf(const ApiCall& call) {
  // Without a "groups" field the groups follow the edit. A name that GroupChoiceNamed does not
  // know is refused.
  if (!call.Has("groups")) return GroupChoice::kFollow;
  const std::optional<GroupChoice> choice = GroupChoiceNamed(call.Field("groups"));
  if (!choice) call.Fail({"bad_field", {"groups"}});
  return *choice;
}

json EditRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = StoryAtRevision(state, call);
  const std::string name = call.Field("op");
  const EditOperation* op = FindEditOperation(name);
  if (op == nullptr) call.Fail({"unknown_op", {name}});
  const EditArguments arguments = ArgumentsOf(call, *op);
  const GroupChoice choice = GroupChoiceOf(call);
  // The revision, operation, arguments and group choice are all checked before the cache is taken.
  // TakeNodes then runs before the edit is applied, so `before` still describes the unedited
  // document.
  StoryNodes before = TakeNodes(state, story);
  const EditResult result = op->make(story.history->document(), arguments, false, Stories(state));
  auto applied = state.workspace.Apply(story, result, choice);
  if (const Problem* p = std::get_if<Problem>(&applied)) call.Fail(*p);
  // A new text of a node may change that node alone (TextChanged decides).
  json out = name == "set_text" ? TextChanged(state, story, std::move(before), arguments.at("path"))
                                : Changed(state, story, before);
  const Edit& edit = std::get<Edit>(result);
  out["result"] = edit.result_path.empty() ? json::object() : json{{"path", Utf8(edit.result_path)}};
  out["labels"] = json::array();
  for (const std::string& path : edit.labels) out["labels"].push_back(Utf8(path));
  // Only the number of replaced items is sent, not the items themselves.
  out["replaced"] = edit.replaced.size();
  out["groups"] = GroupMovesJson(std::get<std::vector<GroupMove>>(applied));
  out["group_choice"] = GroupChoiceName(choice);
  out["group_effect"] = GroupEffectName(op->groups);
  return out;
}

// Where the groups of the last edit go, changed right after it: one request
// for that edit, whatever the page showed since.
json RegroupRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = StoryAtRevision(state, call);
  // Unlike an edit, a regroup must name its choice. There is no default to follow.
  const std::optional<GroupChoice> choice = GroupChoiceNamed(call.Field("groups"));
  if (!choice) call.Fail({"bad_field", {"groups"}});
  StoryNodes before = TakeNodes(state, story);
  auto moves = state.workspace.Regroup(story, *choice);
  if (const Problem* p = std::get_if<Problem>(&moves)) call.Fail(*p);
  json out = Changed(state, story, before);
  out["groups"] = GroupMovesJson(std::get<std::vector<GroupMove>>(moves));
  out["group_choice"] = GroupChoiceName(*choice);
  return out;
}

// Undo and redo share one handler: `redo` picks the workspace call, and both answer with the diff
// from the nodes before.
json UndoRequest(ApiState& state, const ApiCall& call, bool redo) {
  OpenStory& story = StoryAtRevision(state, call);
  const StoryNodes before = TakeNodes(state, story);
  const auto problem = redo ? state.workspace.Redo(story) : state.workspace.Undo(story);
  if (problem) call.Fail(*problem);
  return Changed(state, story, before);
}

json SaveRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = StoryAtRevision(state, call);
  // The "overwrite" flag is passed to Save as it stands. Any refusal from Save ends the request.
  auto saved = state.workspace.Save(story, call.Flag("overwrite"));
  if (const Problem* p = std::get_if<Problem>(&saved)) call.Fail(*p);
  const SaveReport& report = std::get<SaveReport>(saved);
  json not_written = json::array();
  // Each group whose move could not be written gets one message: what was not written, a dash,
  // then the reason.
  for (const GroupNotWritten& g : report.not_written)
    not_written.push_back({{"group", Utf8(g.move.group)},
                           {"message", Describe(NotWritten(story.name, g.move), call.language()) + " — " +
                                           Describe(g.reason, call.language())}});
  // "routes_not_written" is null when the routes file was written, or had no need to be.
  const std::optional<Problem>& routes = report.routes_not_written;
  return {{"revision", story.history->revision()}, {"dirty", story.history->dirty()},
          {"backup", term::Utf8FromArgument(report.backup)}, {"groups", GroupMovesJson(report.groups)},
          {"not_written", not_written},
          {"routes_not_written", routes ? json(Describe(*routes, call.language())) : json()}};
}

// How the file on disk differs from the document, node by node: what a
// reload would bring and an overwrite would drop.
json DiskRequest(ApiState& state, const ApiCall& call) {
  // No revision check is made here: the answer only reads. The diff runs from the document's nodes
  // (a) to the nodes of the file read fresh from disk (b).
  OpenStory& story = Story(state, call, "name");
  Problem problem;
  const std::optional<std::string> bytes = StoryFolder::Read(story.path, &problem);
  if (!bytes) call.Fail(problem);
  const StoryDiff diff = DiffNodes(Nodes(state, story), NodesOf(StoryDocument(*bytes)));
  const auto paths = [](const std::vector<std::string>& gbk) {
    json out = json::array();
    for (const std::string& p : gbk) out.push_back(Utf8(p));
    return out;
  };
  json changed = json::array(), moved = json::array();
  // A changed node is named by its path on disk. A moved node carries both paths.
  for (const StoryDiff::Pair& c : diff.changed) changed.push_back(Utf8(c.b));
  for (const StoryDiff::Pair& m : diff.moved) moved.push_back({{"a", Utf8(m.a)}, {"b", Utf8(m.b)}});
  return {{"added", paths(diff.added)}, {"removed", paths(diff.removed)}, {"changed", changed}, {"moved", moved}};
}

json VersionsJson(ApiState& state, const OpenStory& story) {
  json versions = json::array();
  for (const StoryVersion& v : Versions(state.workspace, story)) versions.push_back(VersionJson(v));
  return versions;
}

// The story's bytes as the version named by the field `field` holds them.
std::string VersionOf(ApiState& state, const ApiCall& call, const OpenStory& story, const char* field) {
  // Any problem VersionBytes reports about the named version ends the request. Otherwise its bytes
  // are moved out.
  auto bytes = VersionBytes(state.workspace, story, call.Field(field));
  if (const Problem* p = std::get_if<Problem>(&bytes)) call.Fail(*p);
  return std::move(std::get<std::string>(bytes));
}

json HistoryRequest(ApiState& state, const ApiCall& call) {
  return {{"versions", VersionsJson(state, Story(state, call, "name"))}};
}

json SnapshotRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "story");
  // Without a "version" field the snapshot is taken of kDocumentVersion, the document as it
  // stands.
  const auto made = MakeSnapshot(state.workspace, story, call.GbkField("name"),
                                 call.Has("version") ? call.Field("version") : kDocumentVersion);
  if (const Problem* p = std::get_if<Problem>(&made)) call.Fail(*p);
  const KeptVersion& v = std::get<KeptVersion>(made);
  return {{"snapshot", VersionJson({v.id, "snapshot", v.name, v.made_at, v.size})},
          {"versions", VersionsJson(state, story)}};
}

json CompareRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "name");
  // Both versions are read through VersionOf, so an unknown name on either side refuses the whole
  // comparison.
  const StoryDocument a(VersionOf(state, call, story, "a")), b(VersionOf(state, call, story, "b"));
  json out = ComparisonJson(CompareVersions(a, b));
  out["a"] = call.Field("a");
  out["b"] = call.Field("b");
  return out;
}

// A version, or one node or subtree of it, brought back into the document
// as one edit.
json RestoreRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = StoryAtRevision(state, call);
  const StoryDocument version(VersionOf(state, call, story, "version"));
  const GroupChoice choice = GroupChoiceOf(call);
  const StoryDocument& now = story.history->document();
  // With a "path" field only that node is restored, or its whole subtree when "subtree" is set.
  // Without one, the whole version is restored.
  const EditResult result = call.Has("path") ? RestoreNode(now, version, call.GbkField("path"), call.Flag("subtree"))
                                             : RestoreVersion(now, version);
  // The result is computed before the cache is taken. `before` is still the pre-restore state,
  // because the document only changes in Apply.
  StoryNodes before = TakeNodes(state, story);
  auto applied = state.workspace.Apply(story, result, choice);
  if (const Problem* p = std::get_if<Problem>(&applied)) call.Fail(*p);
  json out = Changed(state, story, before);
  const Edit& edit = std::get<Edit>(result);
  out["result"] = edit.result_path.empty() ? json::object() : json{{"path", Utf8(edit.result_path)}};
  out["groups"] = GroupMovesJson(std::get<std::vector<GroupMove>>(applied));
  out["group_choice"] = GroupChoiceName(choice);
  // A restore always reports the effect "restored", whatever the operation table says for edits.
  out["group_effect"] = "restored";
  return out;
}

json ReloadRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "story");
  // After a reload the page gets the full document, not a diff.
  if (auto problem = state.workspace.Reload(story)) call.Fail(*problem);
  return Document(state, call, story);
}

json DraftRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "story");
  const std::string action = call.Field("action");
  // Only "restore" and "discard" are accepted. Either way the full document is sent back.
  if (action == "restore") {
    if (auto problem = state.workspace.RestoreDraft(story)) call.Fail(*problem);
  } else if (action == "discard") {
    state.workspace.DiscardDraft(story);
  } else {
    call.Fail({"bad_field", {"action"}});
  }
  return Document(state, call, story);
}

json StoriesRequest(ApiState& state, const ApiCall& call) {
  json stories = json::array();
  for (const std::string& name : state.workspace.folder().Stories()) {
    const auto open = state.workspace.open().find(name);
    const bool opened = open != state.workspace.open().end();
    // A draft of an earlier run waits: for a story open here, until the
    // operator chose; for another, while its file is there.
    const bool draft = opened ? open->second.draft.has_value() : state.workspace.folder().HasDraft(name);
    stories.push_back({{"name", Utf8(name)},
                       {"open", opened},
                       {"dirty", opened && open->second.history->dirty()},
                       {"draft", draft}});
  }
  json recovered = json::array();
  for (const Problem& p : state.workspace.recovered()) recovered.push_back(Describe(p, call.language()));
  return {{"root", term::Utf8FromArgument(state.workspace.folder().root())},
          {"config", ReadMainConfig(state.workspace.folder().main_config()).has_value()},
          {"stories", stories},
          {"recovered", recovered}};
}

json LibraryJson(ApiState& state) {
  json stories = json::array(), trash = json::array();
  for (const StoryFacts& f : Library(state.workspace))
    stories.push_back({{"name", Utf8(f.name)}, {"nodes", f.nodes < 0 ? json() : json(f.nodes)}, {"draft", f.draft},
                       {"playing", f.playing}});
  for (const TrashedStory& t : Trash(state.workspace))
    trash.push_back({{"id", t.id}, {"name", Utf8(t.name)}, {"deleted_at", t.deleted_at}});
  return {{"stories", stories}, {"trash", trash}};
}

json LibraryRequest(ApiState& state, const ApiCall&) { return LibraryJson(state); }

// One operation of the library's table, its arguments as the row names them.
json LibraryChange(ApiState& state, const ApiCall& call) {
  const std::string name = call.Field("op");
  const LibraryOperation* op = FindLibraryOperation(name);
  if (op == nullptr) call.Fail({"unknown_op", {name}});
  LibraryArguments arguments;
  for (const LibraryArgument& a : op->arguments)
    if (!a.optional || call.Has(a.name)) arguments[a.name] = call.GbkField(a.name);
  const bool dry_run = call.Flag("dry_run");
  // The dry-run flag goes to the operation itself. The answer carries the library as it stands
  // afterwards, plus the report's groups and trash id.
  const auto done = op->make(state.workspace, arguments, dry_run);
  if (const Problem* p = std::get_if<Problem>(&done)) call.Fail(*p);
  const LibraryReport& report = std::get<LibraryReport>(done);
  json groups = json::array();
  for (const std::string& g : report.groups) groups.push_back(Utf8(g));
  json out = LibraryJson(state);
  out["groups"] = groups;
  out["trash_id"] = report.trash_id.empty() ? json() : json(report.trash_id);
  out["dry_run"] = dry_run;
  return out;
}

// The hits of a text in one story, or in every story of the folder.
json FindRequest(ApiState& state, const ApiCall& call) {
  const TextSearch search{call.GbkField("text"), call.Flag("whole_word")};
  // An empty search text is refused before any story is opened.
  if (search.text.empty()) call.Fail({"empty_search", {}});
  const bool one = call.Has("story");
  const std::vector<std::string> names = one ? std::vector<std::string>{call.GbkField("story")}
                                             : state.workspace.folder().Stories();
  json stories = json::array();
  for (const std::string& name : names) {
    const auto opened = state.workspace.Open(name);
    if (const Problem* p = std::get_if<Problem>(&opened)) {
      // When one story is named, a story that cannot be opened refuses the whole request. In a
      // folder-wide search it becomes an entry with its error and no hits.
      if (one) call.Fail(*p);
      stories.push_back({{"story", Utf8(name)}, {"error", Describe(*p, call.language())}, {"hits", json::array()}});
      continue;
    }
    const OpenStory& story = *std::get<OpenStory*>(opened);
    const StoryDocument& document = story.history->document();
    const std::vector<TextHit> hits = FindText(document, search);
    // A folder-wide search leaves out stories without hits. A story named by itself is always
    // listed, even with none.
    if (hits.empty() && !one) continue;
    json list = json::array();
    for (const TextHit& h : hits)
      list.push_back({{"hit", h.number}, {"path", Utf8(h.section)}, {"key", KeyName(h.key)}, {"line", h.line},
                      {"before", Utf8(h.before)}, {"match", Utf8(h.match)}, {"after", Utf8(h.after)}});
    const auto& reason = document.readonly();
    stories.push_back({{"story", Utf8(story.name)},
                       {"revision", story.history->revision()},
                       {"readonly", reason ? json(Describe(*reason, call.language())) : json()},
                       {"hits", std::move(list)}});
  }
  return {{"stories", std::move(stories)}};
}

json StoryRequest(ApiState& state, const ApiCall& call) { return Document(state, call, Story(state, call, "name")); }

SavedRoutes RoutesOf(ApiState& state, const ApiCall& call, const OpenStory& story) {
  // A routes file that cannot be read refuses the request here. CheckRequest reports it as a
  // diagnostic instead.
  SavedRoutes saved = ReadSavedRoutes(state.workspace.folder(), story.name, call.language());
  if (saved.unreadable) call.Fail(*saved.unreadable);
  return saved;
}

// A saved route as the document stands: carried through the renames since
// the save and walked.
struct ShownRoute {
  story::Route route;
  story::RouteWalk walk;
  std::optional<story::Diagnostic> problem;
};

std::vector<ShownRoute> ShownRoutes(ApiState& state, const ApiCall& call, const OpenStory& story,
                                    const SavedRoutes& saved) {
  std::vector<ShownRoute> shown;
  // The routes file holds paths as of the last save. Each route is carried through the renames
  // made since, so it walks the tree of the unsaved document.
  const PathMoves renames = story.history->RenamesSinceSave();
  for (const story::Route& r : saved.file.routes) {
    ShownRoute s{CarryRoute(r, renames), {}, {}};
    // The walk uses the cached tree, built at the current revision.
    s.walk = story::WalkRoute(Tree(state, story), s.route);
    s.problem = story::RouteProblem(saved.label, s.route, s.walk, call.language());
    shown.push_back(std::move(s));
  }
  return shown;
}

const char* StepName(story::StepResult result) {
  switch (result) {
    case story::StepResult::kWayOn:
      return "way_on";
    case story::StepResult::kEnding:
      return "ending";
    case story::StepResult::kDeath:
      return "death";
    case story::StepResult::kRefused:
      break;
  }
  return "refused";
}

// The node where a route went otherwise than it says: where the refused
// choice was made, or where its run ended; none for a start that is no node.
json WhereItBroke(const ShownRoute& s) {
  // A route whose start is no node has no place where it broke.
  if (!s.walk.start) return json();
  const std::size_t n = s.walk.steps.size();
  // The refused step is itself counted in `steps`. The choice was made at the step before it, or
  // at the route's start when the first choice was refused. For example, from [1] with the choices
  // 1 and 3 the steps are [11] and a refusal, so n = 2 and [11] is sent. With the choices 3 and 1,
  // n = 1 and [1] is sent.
  if (n > 0 && s.walk.steps.back().result == story::StepResult::kRefused)
    return Utf8(n >= 2 ? s.walk.steps[n - 2].path : s.route.from);
  // Otherwise the route went astray where its run ended.
  return Utf8(s.walk.at);
}

json RouteJson(const ShownRoute& s) {
  json choices = json::array(), steps = json::array(), lines = json::array();
  for (const std::string& c : s.route.choices) choices.push_back(Utf8(c));
  // The replay lines are added to the JSON unconverted, unlike the other texts.
  for (const std::string& l : ReplayLines(s.route)) lines.push_back(l);
  for (const story::RouteStep& step : s.walk.steps)
    steps.push_back({{"path", Utf8(step.path)}, {"result", StepName(step.result)}});
  return {{"name", Utf8(s.route.name)},
          {"line", s.route.line},
          {"from", Utf8(s.route.from)},
          {"choices", choices},
          {"end", story::RouteEndName(s.route.end)},
          {"path", Utf8(story::RoutePath(s.route))},
          {"reaches", s.walk.reaches},
          {"walk", {{"start", s.walk.start}, {"end", story::RouteEndName(s.walk.end)}, {"at", Utf8(s.walk.at)},
                    {"steps", steps}}},
          {"problem", s.problem ? json(s.problem->message) : json()},
          {"broke_at", s.problem ? WhereItBroke(s) : json()},
          {"lines", lines}};
}

json CheckRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "name");
  const StoryDocument& document = story.history->document();
  std::optional<story::Story> tree;
  json out = {{"story", json::array()}, {"config", json::array()}};
  const std::string label = Utf8(story.name) + store::kStorySuffix;
  // The story is checked from the document's bytes, unsaved edits included, under its name plus
  // the story suffix.
  for (const story::Diagnostic& d : story::CheckStory(label, document.bytes(), call.language(), &tree))
    out["story"].push_back(DiagnosticJson(d, &document));
  const std::string& config = state.workspace.folder().main_config();
  // The main config is checked only when it can be read. Otherwise the "config" list stays empty.
  if (const std::optional<std::string> bytes = ReadMainConfig(config)) {
    // The stories as the studio has them, unsaved edits included.
    const story::StoryReader read = [&state](std::string_view name) -> std::optional<std::string> {
      const auto open = state.workspace.open().find(std::string(name));
      if (open != state.workspace.open().end()) return open->second.history->document().bytes();
      const auto path = state.workspace.folder().StoryPath(name);
      Problem unreadable;
      return std::holds_alternative<std::string>(path) ? StoryFolder::Read(std::get<std::string>(path), &unreadable)
                                                       : std::nullopt;
    };
    // A group of a story open here stands where the unsaved edits put it.
    const story::ProgressOf progress_of = [&state](std::string_view name, const std::string& progress) {
      const auto open = state.workspace.open().find(std::string(name));
      return open != state.workspace.open().end() ? open->second.history->GroupPath(progress) : progress;
    };
    for (const story::Diagnostic& d :
         story::CheckMainConfig(term::Utf8FromArgument(config), *bytes, call.language(), read, nullptr, progress_of))
      out["config"].push_back(DiagnosticJson(d, nullptr));
  }
  // The saved routes: the file's problems, and each route that no longer
  // reaches its end, about the node where it went otherwise. A routes file
  // that cannot be read is one problem among the checks.
  out["routes"] = json::array();
  const SavedRoutes saved = ReadSavedRoutes(state.workspace.folder(), story.name, call.language());
  if (saved.unreadable) {
    out["routes"].push_back(DiagnosticJson(
        story::MakeDiagnostic(saved.label, 1, "E000", call.language(), {Describe(*saved.unreadable, call.language())}),
        nullptr));
    return out;
  }
  for (const story::Diagnostic& d : saved.file.problems) out["routes"].push_back(DiagnosticJson(d, nullptr));
  for (const ShownRoute& s : ShownRoutes(state, call, story, saved)) {
    // Only routes that no longer reach their end are reported, each pointing at the node
    // WhereItBroke finds.
    if (!s.problem) continue;
    json d = DiagnosticJson(*s.problem, nullptr);
    d["path"] = WhereItBroke(s);
    out["routes"].push_back(std::move(d));
  }
  return out;
}

json OutcomesRequest(ApiState& state, const ApiCall& call) {
  const OpenStory& story = Story(state, call, "name");
  const std::string label = Utf8(story.name) + store::kStorySuffix;
  // The outcomes are computed from the cached tree, so repeated requests at one revision reuse it.
  return json(story::OutcomesJson(label, story::ComputeOutcomes(Tree(state, story))));
}

json RoutesRequest(ApiState& state, const ApiCall& call) {
  const OpenStory& story = Story(state, call, "name");
  const SavedRoutes saved = RoutesOf(state, call, story);
  json routes = json::array(), problems = json::array();
  for (const ShownRoute& s : ShownRoutes(state, call, story, saved)) routes.push_back(RouteJson(s));
  for (const story::Diagnostic& d : saved.file.problems) problems.push_back(DiagnosticJson(d, nullptr));
  // "exists" tells the page whether the story has a routes file yet. "problems" lists what the
  // file could not read.
  return {{"file", saved.label}, {"exists", saved.exists}, {"routes", routes}, {"problems", problems}};
}

// A run of a playtest saved as a route: its lines, from the node it began
// on, on the document it was played on.
json AddRouteRequest(ApiState& state, const ApiCall& call) {
  OpenStory& story = Story(state, call, "story");
  // A playtest on an older revision is refused with its own code, rather than "stale".
  if (call.IntegerField("revision") != story.history->revision()) call.Fail({"playtest_outdated", {}});
  const std::string name = call.GbkField("name");
  // Without a "from" field the run is taken to begin at the root.
  const std::string from = call.Has("from") ? call.GbkField("from") : std::string(store::kRootSection);
  const std::vector<std::string> lines = call.GbkList("lines");
  // RouteOfPlaytest gives nothing when no route can be made from the lines, and the request is
  // refused as "route_empty".
  std::optional<story::Route> route = RouteOfPlaytest(Tree(state, story), from, lines);
  if (!route) call.Fail({"route_empty", {}});
  route->name = name;
  // The renames since the save are passed along with the route, which was played on the unsaved
  // document, because saved routes are kept in terms of the saved file.
  if (auto problem = AddRoute(state.workspace.folder(), story.name, *route, story.history->RenamesSinceSave()))
    call.Fail(*problem);
  // The answer walks the new route but leaves its problem empty.
  ShownRoute shown{*route, story::WalkRoute(Tree(state, story), *route), {}};
  return RouteJson(shown);
}

json DeleteRouteRequest(ApiState& state, const ApiCall& call) {
  const OpenStory& story = Story(state, call, "story");
  if (auto problem = DeleteRoute(state.workspace.folder(), story.name, call.GbkField("name"))) call.Fail(*problem);
  return {{"deleted", true}};
}

// What the real plugins sent while a route was replayed, against its walk.
json CompareRouteRequest(ApiState& state, const ApiCall& call) {
  const OpenStory& story = Story(state, call, "story");
  const std::string name = call.GbkField("name");
  const json& played = call.Value("played");
  std::vector<std::vector<PlayedEvent>> steps;
  // "played" must be an array of steps. Each step is an array of objects, each with a string
  // "type" and, when present, a string "text". Any other shape is refused as bad_field.
  if (!played.is_array()) call.Fail({"bad_field", {"played"}});
  for (const json& step : played) {
    if (!step.is_array()) call.Fail({"bad_field", {"played"}});
    steps.emplace_back();
    for (const json& e : step) {
      if (!e.is_object() || !e.contains("type") || !e["type"].is_string() || !e.value("text", json("")).is_string())
        call.Fail({"bad_field", {"played"}});
      // A missing "text" is taken as "".
      steps.back().push_back({e["type"].get<std::string>(), e.value("text", std::string())});
    }
  }
  const SavedRoutes saved = RoutesOf(state, call, story);
  for (const ShownRoute& s : ShownRoutes(state, call, story, saved)) {
    // The first route whose name SameName matches is compared, and the answer comes from it alone.
    if (!story::SameName(s.route.name, name)) continue;
    const auto differs = CompareReplay(Tree(state, story), s.route, steps, call.language());
    // "same" is true when CompareReplay reports no difference. Otherwise the message describes the
    // first one it found.
    return {{"same", !differs}, {"message", differs ? json(Describe(*differs, call.language())) : json()}};
  }
  // No saved route matched, so the refusal names the route that was asked for.
  call.Fail({"no_such_route", {"\xE2\x80\x9C" + Utf8(name) + "\xE2\x80\x9D"}});
}

json GroupsRequest(ApiState& state, const ApiCall&) {
  const Groups groups = state.workspace.ReadGroups();
  json admins = json::array(), playing = json::array();
  for (const AdminList& a : groups.admins)
    admins.push_back({{"group", Utf8(a.group)}, {"list", Utf8(a.list)}, {"line", a.line}});
  // Each story that is not open here is parsed at most once per request, however many groups play
  // it.
  std::map<std::string, std::optional<story::ProfileView>> files;  // of the stories not open, read once
  for (const GroupInPlay& g : groups.playing) {
    // Where the group will stand once the story is saved, and whether that
    // is a node with a text of the story as the studio has it (or as its
    // file holds it, for a story not open here). The start always is.
    const auto open = state.workspace.open().find(g.story);
    const bool opened = open != state.workspace.open().end();
    // A group of an open story stands where the unsaved renames move it. Other groups stay on
    // their saved progress.
    const std::string at = opened ? open->second.history->GroupPath(g.progress) : g.progress;
    bool node = at == store::kRootSection;
    if (!node && opened) {
      const DocumentSection* s = open->second.history->document().Find(at);
      // For an open story, the path is a node when its section exists and has a non-empty text.
      node = s != nullptr && s->text && !s->text->value.empty();
    } else if (!node) {
      if (files.count(g.story) == 0) {
        const auto path = state.workspace.folder().StoryPath(g.story);
        Problem unreadable;
        const std::optional<std::string> bytes =
            std::holds_alternative<std::string>(path) ? StoryFolder::Read(std::get<std::string>(path), &unreadable)
                                                      : std::nullopt;
        // A file that cannot be read is cached as absent, so each of its groups is reported as not
        // on a node.
        files[g.story] = bytes ? std::optional<story::ProfileView>(story::ParseProfile(*bytes)) : std::nullopt;
      }
      const std::optional<story::ProfileView>& file = files[g.story];
      node = file && !file->Read(at, store::kTextKey).empty();
    }
    playing.push_back({{"group", Utf8(g.group)}, {"story", Utf8(g.story)}, {"progress", Utf8(g.progress)},
                       {"becomes", at != g.progress ? json(Utf8(at)) : json()},
                       {"time", Utf8(g.time)}, {"node", node}, {"line", g.line}});
  }
  return {{"config", groups.config_exists}, {"admins", admins}, {"playing", playing}};
}

json AdminsRequest(ApiState& state, const ApiCall& call) {
  const std::string group = call.GbkField("group");
  std::optional<std::string> list;
  // A request without "list" passes null to SetAdmins, which differs from passing an empty list.
  if (call.Has("list")) list = call.GbkField("list");
  if (auto problem = state.workspace.SetAdmins(group, list ? &*list : nullptr)) call.Fail(*problem);
  return GroupsRequest(state, call);
}

json GroupRequest(ApiState& state, const ApiCall& call, bool stop) {
  const std::string group = call.GbkField("group");
  // Reset and stop share one handler. Both answer with the groups as they stand afterwards.
  const auto problem = stop ? state.workspace.StopGroup(group) : state.workspace.ResetGroup(group);
  if (problem) call.Fail(*problem);
  return GroupsRequest(state, call);
}

// Compact output with non-ASCII kept as it is. Invalid UTF-8 is replaced rather than making the
// dump throw.
std::string Dump(const json& body) { return body.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string ErrorJson(const Problem& problem, Language language) {
  return Dump({{"error", {{"code", problem.code}, {"message", Describe(problem, language)}}}});
}

// Each handler is bound to the state that `state_` owns. The state lives on the heap, so its
// address, and with it the reference `s`, stays valid as long as the Api does.
Api::Api(std::string run_dir) : state_(std::make_unique<ApiState>(std::move(run_dir))) {
  ApiState& s = *state_;
  const auto route = [this, &s](const char* method, const char* path,
                                std::function<json(ApiState&, const ApiCall&)> handler) {
    Route(method, path, [&s, handler](const ApiCall& call) { return handler(s, call); });
  };
  route("GET", "/api/stories", StoriesRequest);
  route("GET", "/api/story", StoryRequest);
  route("GET", "/api/check", CheckRequest);
  route("GET", "/api/find", FindRequest);
  route("GET", "/api/groups", GroupsRequest);
  route("GET", "/api/disk", DiskRequest);
  route("GET", "/api/library", LibraryRequest);
  route("POST", "/api/library", LibraryChange);
  route("GET", "/api/outcomes", OutcomesRequest);
  route("GET", "/api/routes", RoutesRequest);
  route("POST", "/api/routes/add", AddRouteRequest);
  route("POST", "/api/routes/delete", DeleteRouteRequest);
  route("POST", "/api/routes/compare", CompareRouteRequest);
  route("POST", "/api/edit", EditRequest);
  route("POST", "/api/edit/groups", RegroupRequest);
  route("POST", "/api/undo", [](ApiState& s, const ApiCall& c) { return UndoRequest(s, c, false); });
  route("POST", "/api/redo", [](ApiState& s, const ApiCall& c) { return UndoRequest(s, c, true); });
  route("POST", "/api/save", SaveRequest);
  route("POST", "/api/reload", ReloadRequest);
  route("POST", "/api/draft", DraftRequest);
  route("GET", "/api/history", HistoryRequest);
  route("GET", "/api/history/compare", CompareRequest);
  route("POST", "/api/history/snapshot", SnapshotRequest);
  route("POST", "/api/history/restore", RestoreRequest);
  route("POST", "/api/admins", AdminsRequest);
  route("POST", "/api/groups/reset", [](ApiState& s, const ApiCall& c) { return GroupRequest(s, c, false); });
  route("POST", "/api/groups/stop", [](ApiState& s, const ApiCall& c) { return GroupRequest(s, c, true); });
}

Api::~Api() = default;

void Api::Route(const std::string& method, const std::string& path, ApiHandler handler) {
  // Registering the same method and path again replaces the earlier handler.
  state_->routes[{method, path}] = std::move(handler);
}

ApiResponse Api::Handle(const ApiRequest& request) {
  const auto route = state_->routes.find({request.method, request.path});
  if (route == state_->routes.end()) {
    bool known_path = false;
    // An unknown pair is answered "bad_method" when some route has this path under another method,
    // and "not_found" otherwise.
    for (const auto& [key, handler] : state_->routes) known_path |= key.second == request.path;
    const Problem problem{known_path ? "bad_method" : "not_found", {}};
    return {StatusOf(problem.code), ErrorJson(problem, request.language)};
  }
  try {
    // The call is built inside the try, so anything thrown while reading the request is answered
    // the same way as the handler's own throws.
    const ApiCall call(request);
    return {200, Dump(route->second(call))};
  } catch (const Refusal& refused) {
    // A refusal maps its code to a status. Any other exception becomes a 500 "internal" with its
    // message.
    return {StatusOf(refused.problem.code), ErrorJson(refused.problem, request.language)};
  } catch (const std::exception& e) {
    return {500, ErrorJson({"internal", {e.what()}}, request.language)};
  }
}

// The bytes of the document as the studio has it, unsaved edits included. A story that cannot be
// opened gives its problem.
std::variant<std::string, Problem> Api::StoryBytes(const std::string& name) {
  const auto result = state_->workspace.Open(name);
  if (const Problem* p = std::get_if<Problem>(&result)) return *p;
  return std::get<OpenStory*>(result)->history->document().bytes();
}

}  // namespace studio
