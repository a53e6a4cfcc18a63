// The API's requests: JSON in, the workspace's operations, JSON out. Texts
// cross this boundary as UTF-8 and are GBK inside.
#include "studio/api.h"

#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "store/game_names.h"
#include "studio/story_json.h"
#include "studio/workspace.h"
#include "story/check.h"
#include "term/encoding.h"

namespace studio {

struct ApiState {
  explicit ApiState(std::string run_dir) : workspace(std::move(run_dir)) {}
  Workspace workspace;
  // The nodes of each open story as last sent, with the revision they show.
  std::map<std::string, std::pair<int, StoryNodes>> nodes;
};

namespace {

using nlohmann::json;

// A request that cannot go on: its status and why.
struct Refused {
  int status;
  Problem problem;
};

int StatusOf(const std::string& code) {
  static const std::map<std::string, int> statuses = {
      {"bad_json", 400},         {"bad_field", 400},      {"unknown_op", 400},      {"unsafe_name", 400},
      {"bad_group", 400},        {"text_not_gbk", 422},   {"no_such_story", 404},   {"no_such_node", 404},
      {"not_found", 404},        {"stale", 409},          {"changed_on_disk", 409}, {"draft_pending", 409},
      {"write_failed", 500},     {"read_failed", 500},    {"file_missing", 404},    {"not_a_file", 400},
  };
  const auto found = statuses.find(code);
  return found != statuses.end() ? found->second : 422;
}

std::string Utf8(std::string_view gbk) { return term::ShowGbk(gbk); }

// A UTF-8 text of the page in GBK; refused with the first character that has
// no GBK form.
std::string Gbk(const std::string& utf8) {
  std::string gbk;
  if (term::Utf8ToGbk(utf8, &gbk)) return gbk;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    if (!term::Utf8ToGbk(utf8.substr(i, n), &gbk)) throw Refused{422, {"text_not_gbk", {utf8.substr(i, n)}}};
    i += n;
  }
  throw Refused{422, {"text_not_gbk", {utf8}}};
}

class Call {
 public:
  Call(ApiState& state, const ApiRequest& request) : state_(state), request_(request) {
    language_ = LanguageOf(request.query);
    if (request.method == "POST") {
      body_ = json::parse(request.body, nullptr, false);
      if (body_.is_discarded() || !body_.is_object()) throw Refused{400, {"bad_json", {}}};
    }
  }

  Language language() const { return language_; }

  // A text field of the body (UTF-8 in JSON), or of the query for a GET.
  std::string Field(const char* name) const {
    if (request_.method == "GET") {
      const auto found = request_.query.find(name);
      if (found == request_.query.end()) throw Refused{400, {"bad_field", {name}}};
      return found->second;
    }
    const auto found = body_.find(name);
    if (found == body_.end() || !found->is_string()) throw Refused{400, {"bad_field", {name}}};
    return found->get<std::string>();
  }
  std::string GbkField(const char* name) const { return Gbk(Field(name)); }
  bool Flag(const char* name) const {
    const auto found = body_.find(name);
    return found != body_.end() && found->is_boolean() && found->get<bool>();
  }
  bool Has(const char* name) const { return body_.contains(name) && !body_[name].is_null(); }

  OpenStory& Story() const {
    const auto result = state_.workspace.Open(GbkField(request_.method == "GET" ? "name" : "story"));
    if (const Problem* p = std::get_if<Problem>(&result)) throw Refused{StatusOf(p->code), *p};
    return *std::get<OpenStory*>(result);
  }

  // A change names the revision it was made on.
  OpenStory& StoryAtRevision() const {
    OpenStory& story = Story();
    const auto revision = body_.find("revision");
    if (revision == body_.end() || !revision->is_number_integer()) throw Refused{400, {"bad_field", {"revision"}}};
    if (revision->get<int>() != story.history->revision())
      throw Refused{409, {"stale", {std::to_string(story.history->revision())}}};
    return story;
  }

  const StoryNodes& Nodes(const OpenStory& story) const {
    auto& cached = state_.nodes[story.name];
    if (cached.first != story.history->revision() || cached.second.empty())
      cached = {story.history->revision(), NodesOf(story.history->document())};
    return cached.second;
  }
  // The nodes as last sent, taken out of the cache before a change.
  StoryNodes TakeNodes(const OpenStory& story) const {
    Nodes(story);
    auto& cached = state_.nodes[story.name];
    cached.first = -1;
    return std::move(cached.second);
  }

  json Document(const OpenStory& story) const {
    const StoryDocument& d = story.history->document();
    json nodes = json::array();
    for (const auto& [path, node] : Nodes(story)) nodes.push_back(NodeJson(node));
    const auto& reason = d.readonly();
    json draft;
    if (story.draft)
      draft = {{"saved_at", story.draft->saved_at}, {"file_changed", story.draft->base_digest != story.disk_digest}};
    return {{"name", Utf8(story.name)},
            {"revision", story.history->revision()},
            {"dirty", story.history->dirty()},
            {"readonly", reason ? json(Describe(*reason, language_)) : json()},
            {"encoding", d.utf8() ? "utf-8-bom" : "gbk"},
            {"start", Texts(d).first},
            {"ending", Texts(d).second},
            {"nodes", std::move(nodes)},
            {"can_undo", story.history->can_undo()},
            {"can_redo", story.history->can_redo()},
            {"draft", draft}};
  }

  // What a change answers: the new state and the nodes that changed.
  // A new text of one node alone changes only that node (see UpdateText).
  json TextChanged(const OpenStory& story, StoryNodes before, std::string_view path) const {
    if (!UpdateText(&before, story.history->document(), path)) return Changed(story, before);
    const StoryNode& node = before.at(story.history->document().Find(path)->name);
    json out = State(story, json::array({NodeJson(node)}), json::array(), json::array());
    state_.nodes[story.name] = {story.history->revision(), std::move(before)};
    return out;
  }

  json Changed(const OpenStory& story, const StoryNodes& before) const {
    json changed, removed, moved;
    NodeChanges(before, Nodes(story), &changed, &removed, &moved);
    return State(story, std::move(changed), std::move(removed), std::move(moved));
  }

  json State(const OpenStory& story, json changed, json removed, json moved_lines) const {
    const auto [start, ending] = Texts(story.history->document());
    return {{"revision", story.history->revision()}, {"dirty", story.history->dirty()},
            {"can_undo", story.history->can_undo()}, {"can_redo", story.history->can_redo()},
            {"changed", changed},                    {"removed", removed},
            {"moved_lines", moved_lines},
            {"start", start},                        {"ending", ending}};
  }

  [[noreturn]] void Fail(const Problem& problem) const { throw Refused{StatusOf(problem.code), problem}; }
  Workspace& workspace() const { return state_.workspace; }

 private:
  static std::pair<std::string, std::string> Texts(const StoryDocument& d) {
    const DocumentSection* root = d.Find(store::kRootSection);
    const auto value = [](const std::optional<DocumentKey>& k) { return k && k->has_value ? Utf8(k->value) : ""; };
    return root ? std::make_pair(value(root->start), value(root->ending)) : std::make_pair(std::string(), std::string());
  }

  ApiState& state_;
  const ApiRequest& request_;
  json body_ = json::object();
  Language language_ = Language::kChinese;
};

json GroupMovesJson(const std::vector<GroupMove>& moves) {
  json out = json::array();
  for (const GroupMove& m : moves)
    out.push_back({{"group", Utf8(m.group)}, {"progress", Utf8(m.progress)},
                   {"becomes", m.becomes ? json(Utf8(*m.becomes)) : json()}});
  return out;
}

EditResult Operation(const Call& call, const StoryDocument& d, const std::string& op) {
  if (op == "set_text") return SetText(d, call.GbkField("path"), call.GbkField("text"));
  if (op == "set_start") return SetStart(d, call.GbkField("text"));
  if (op == "set_ending") return SetEnding(d, call.GbkField("text"));
  if (op == "add_child") return AddChild(d, call.GbkField("path"), call.Has("text") ? call.GbkField("text") : "");
  if (op == "delete") return Delete(d, call.GbkField("path"));
  if (op == "move") return Move(d, call.GbkField("from"), call.GbkField("to"));
  if (op == "swap") return Swap(d, call.GbkField("a"), call.GbkField("b"));
  if (op == "insert")
    return Insert(d, call.GbkField("path"), call.Has("text") ? std::optional<std::string>(call.GbkField("text")) : std::nullopt);
  throw Refused{400, {"unknown_op", {op}}};
}

json EditRequest(ApiState&, const Call& call) {
  OpenStory& story = call.StoryAtRevision();
  StoryNodes before = call.TakeNodes(story);
  const std::string op = call.Field("op");
  const EditResult result = Operation(call, story.history->document(), op);
  const GroupChoice choice =
      call.Has("groups") && call.Field("groups") == "leave" ? GroupChoice::kLeave : GroupChoice::kFollow;
  auto applied = call.workspace().Apply(story, result, choice);
  if (const Problem* p = std::get_if<Problem>(&applied)) call.Fail(*p);
  json out = op == "set_text" ? call.TextChanged(story, std::move(before), call.GbkField("path"))
                              : call.Changed(story, before);
  const Edit& edit = std::get<Edit>(result);
  out["result"] = edit.result_path.empty() ? json::object() : json{{"path", Utf8(edit.result_path)}};
  out["groups"] = GroupMovesJson(std::get<std::vector<GroupMove>>(applied));
  return out;
}

json UndoRequest(ApiState&, const Call& call, bool redo) {
  OpenStory& story = call.StoryAtRevision();
  const StoryNodes before = call.TakeNodes(story);
  const auto problem = redo ? call.workspace().Redo(story) : call.workspace().Undo(story);
  if (problem) call.Fail(*problem);
  return call.Changed(story, before);
}

json SaveRequest(ApiState&, const Call& call) {
  OpenStory& story = call.StoryAtRevision();
  auto saved = call.workspace().Save(story, call.Flag("overwrite"));
  if (const Problem* p = std::get_if<Problem>(&saved)) call.Fail(*p);
  const SaveReport& report = std::get<SaveReport>(saved);
  return {{"revision", story.history->revision()}, {"dirty", story.history->dirty()},
          {"backup", term::Utf8FromArgument(report.backup)}, {"groups", GroupMovesJson(report.groups)}};
}

json ReloadRequest(ApiState&, const Call& call) {
  OpenStory& story = call.Story();
  if (auto problem = call.workspace().Reload(story)) call.Fail(*problem);
  return call.Document(story);
}

json DraftRequest(ApiState&, const Call& call) {
  OpenStory& story = call.Story();
  const std::string action = call.Field("action");
  if (action == "restore") {
    if (auto problem = call.workspace().RestoreDraft(story)) call.Fail(*problem);
  } else if (action == "discard") {
    call.workspace().DiscardDraft(story);
  } else {
    throw Refused{400, {"bad_field", {"action"}}};
  }
  return call.Document(story);
}

json StoriesRequest(ApiState& state, const Call&) {
  json stories = json::array();
  for (const std::string& name : state.workspace.folder().Stories()) {
    const auto open = state.workspace.open().find(name);
    stories.push_back({{"name", Utf8(name)},
                       {"open", open != state.workspace.open().end()},
                       {"dirty", open != state.workspace.open().end() && open->second.history->dirty()}});
  }
  Problem missing;
  return {{"root", term::Utf8FromArgument(state.workspace.folder().root())},
          {"config", StoryFolder::Read(state.workspace.folder().main_config(), &missing).has_value()},
          {"stories", stories}};
}

json StoryRequest(ApiState&, const Call& call) { return call.Document(call.Story()); }

json CheckRequest(ApiState& state, const Call& call) {
  OpenStory& story = call.Story();
  const StoryDocument& document = story.history->document();
  std::optional<story::Story> tree;
  json out = {{"story", json::array()}, {"config", json::array()}};
  const std::string label = Utf8(story.name) + store::kStorySuffix;
  for (const story::Diagnostic& d : story::CheckStory(label, document.bytes(), call.language(), &tree))
    out["story"].push_back(DiagnosticJson(d, &document));
  Problem missing;
  const std::string& config = state.workspace.folder().main_config();
  if (const std::optional<std::string> bytes = StoryFolder::Read(config, &missing)) {
    // The stories as the studio has them, unsaved edits included.
    const story::StoryReader read = [&state](std::string_view name) -> std::optional<std::string> {
      const auto open = state.workspace.open().find(std::string(name));
      if (open != state.workspace.open().end()) return open->second.history->document().bytes();
      const std::optional<std::string> path = state.workspace.folder().StoryPath(name);
      Problem unreadable;
      return path ? StoryFolder::Read(*path, &unreadable) : std::nullopt;
    };
    for (const story::Diagnostic& d :
         story::CheckMainConfig(term::Utf8FromArgument(config), *bytes, call.language(), read))
      out["config"].push_back(DiagnosticJson(d, nullptr));
  }
  return out;
}

json GroupsRequest(ApiState& state, const Call&) {
  const Groups groups = state.workspace.ReadGroups();
  json admins = json::array(), playing = json::array();
  for (const AdminList& a : groups.admins)
    admins.push_back({{"group", Utf8(a.group)}, {"list", Utf8(a.list)}, {"line", a.line}});
  for (const GroupInPlay& g : groups.playing) {
    // Whether the group stands on a node of the story as the studio has it.
    bool node = false;
    const auto open = state.workspace.open().find(g.story);
    if (open != state.workspace.open().end()) {
      const DocumentSection* s = open->second.history->document().Find(g.progress);
      node = s != nullptr && s->text && !s->text->value.empty();
    }
    playing.push_back({{"group", Utf8(g.group)}, {"story", Utf8(g.story)}, {"progress", Utf8(g.progress)},
                       {"time", Utf8(g.time)}, {"node", node}, {"line", g.line}});
  }
  return {{"config", groups.config_exists}, {"admins", admins}, {"playing", playing}};
}

json AdminsRequest(ApiState& state, const Call& call) {
  const std::string group = call.GbkField("group");
  std::optional<std::string> list;
  if (call.Has("list")) list = call.GbkField("list");
  if (auto problem = state.workspace.SetAdmins(group, list ? &*list : nullptr)) call.Fail(*problem);
  return GroupsRequest(state, call);
}

json GroupRequest(ApiState& state, const Call& call, bool stop) {
  const std::string group = call.GbkField("group");
  const auto problem = stop ? state.workspace.StopGroup(group) : state.workspace.ResetGroup(group);
  if (problem) call.Fail(*problem);
  return GroupsRequest(state, call);
}

using Handler = std::function<json(ApiState&, const Call&)>;

const std::map<std::pair<std::string, std::string>, Handler>& Routes() {
  static const std::map<std::pair<std::string, std::string>, Handler> routes = {
      {{"GET", "/api/stories"}, StoriesRequest},
      {{"GET", "/api/story"}, StoryRequest},
      {{"GET", "/api/check"}, CheckRequest},
      {{"GET", "/api/groups"}, GroupsRequest},
      {{"POST", "/api/edit"}, EditRequest},
      {{"POST", "/api/undo"}, [](ApiState& s, const Call& c) { return UndoRequest(s, c, false); }},
      {{"POST", "/api/redo"}, [](ApiState& s, const Call& c) { return UndoRequest(s, c, true); }},
      {{"POST", "/api/save"}, SaveRequest},
      {{"POST", "/api/reload"}, ReloadRequest},
      {{"POST", "/api/draft"}, DraftRequest},
      {{"POST", "/api/admins"}, AdminsRequest},
      {{"POST", "/api/groups/reset"}, [](ApiState& s, const Call& c) { return GroupRequest(s, c, false); }},
      {{"POST", "/api/groups/stop"}, [](ApiState& s, const Call& c) { return GroupRequest(s, c, true); }},
  };
  return routes;
}

ApiResponse ErrorResponse(int status, const Problem& problem, Language language) {
  return {status, ErrorJson(problem, language)};
}

}  // namespace

std::string ErrorJson(const Problem& problem, Language language, std::string_view detail) {
  std::string message = Describe(problem, language);
  if (!detail.empty()) message += (language == Language::kEnglish ? ": " : u8"：") + std::string(detail);
  const json body = {{"error", {{"code", problem.code}, {"message", message}}}};
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

Api::Api(std::string run_dir) : state_(std::make_unique<ApiState>(std::move(run_dir))) {}
Api::~Api() = default;

ApiResponse Api::Handle(const ApiRequest& request) {
  const Language language = LanguageOf(request.query);
  const auto route = Routes().find({request.method, request.path});
  if (route == Routes().end()) {
    bool known_path = false;
    for (const auto& [key, handler] : Routes()) known_path |= key.second == request.path;
    return ErrorResponse(known_path ? 405 : 404, {known_path ? "bad_method" : "not_found", {}}, language);
  }
  try {
    const Call call(*state_, request);
    return {200, route->second(*state_, call).dump(-1, ' ', false, json::error_handler_t::replace)};
  } catch (const Refused& refused) {
    return ErrorResponse(refused.status, refused.problem, language);
  } catch (const std::exception& e) {
    return ErrorResponse(500, {"internal", {e.what()}}, language);
  }
}

std::optional<std::string> Api::StoryBytes(const std::string& name) {
  const auto result = state_->workspace.Open(name);
  if (std::holds_alternative<Problem>(result)) return std::nullopt;
  return std::get<OpenStory*>(result)->history->document().bytes();
}

}  // namespace studio
