// Open stories, their drafts and saves, and the groups that follow them.
#include "studio/workspace.h"

#include "store/game_names.h"
#include "store/profile_lines.h"
#include "studio/path_rules.h"
#include "term/encoding.h"

namespace studio {
namespace {

std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

// A name the profile file can hold as a key or a section without changing
// its meaning: not empty, no line break, no "=", no blanks at its ends.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of("\r\n=[]") == std::string_view::npos &&
         !store::IsProfileBlank(name.front()) && !store::IsProfileBlank(name.back());
}

}  // namespace

Workspace::Workspace(std::string run_dir) : folder_(std::move(run_dir)) {}

Workspace::Workspace(StoryFolder folder, WorkspaceOptions options) : folder_(std::move(folder)), options_(options) {}

std::variant<OpenStory*, Problem> Workspace::Open(std::string_view name) {
  const auto found = open_.find(std::string(name));
  if (found != open_.end()) return &found->second;
  const std::optional<std::string> path = folder_.StoryPath(name);
  if (!path) return Problem{"unsafe_name", {Shown(name)}};
  Problem problem;
  const std::optional<std::string> bytes = StoryFolder::Read(*path, &problem);
  if (!bytes) return problem.code == "file_missing" ? Problem{"no_such_story", {Shown(name)}} : problem;
  OpenStory story;
  story.name = std::string(name);
  story.path = *path;
  story.history = std::make_unique<EditHistory>(*bytes);
  story.disk_digest = Digest(*bytes);
  story.draft = folder_.ReadDraft(name);
  if (story.draft && story.draft->bytes == *bytes) {
    folder_.RemoveDraft(name);
    story.draft.reset();
  }
  return &open_.emplace(std::string(name), std::move(story)).first->second;
}

std::variant<std::vector<GroupMove>, Problem> Workspace::Apply(OpenStory& story, const EditResult& result,
                                                                 GroupChoice choice) {
  if (auto problem = CanChange(story)) return *problem;
  if (const Problem* problem = std::get_if<Problem>(&result)) return *problem;
  const Edit& edit = std::get<Edit>(result);
  const PathRules& rules = edit.groups;
  std::vector<GroupMove> moves;
  // Only an edit that renames or deletes paths can touch a group: the main
  // configuration file is read for those alone.
  for (const GroupInPlay& g : rules.empty() ? std::vector<GroupInPlay>() : PlayingOn(story)) {
    bool touched = false;
    for (const PathRule& rule : rules) touched |= IsPathPrefix(rule.from, g.progress);
    if (!touched) continue;
    GroupMove move{g.group, g.progress, std::nullopt};
    if (choice == GroupChoice::kFollow) move.becomes = MapPath(rules, g.progress);
    moves.push_back(std::move(move));
  }
  if (auto problem = story.history->Apply(edit, choice)) return *problem;
  if (auto problem = KeepDraft(story)) return *problem;
  return moves;
}

std::optional<Problem> Workspace::Undo(OpenStory& story) {
  if (auto problem = CanChange(story)) return problem;
  if (!story.history->Undo()) return Problem{"nothing_to_undo", {}};
  return KeepDraft(story);
}

std::optional<Problem> Workspace::Redo(OpenStory& story) {
  if (auto problem = CanChange(story)) return problem;
  if (!story.history->Redo()) return Problem{"nothing_to_redo", {}};
  return KeepDraft(story);
}

std::variant<SaveReport, Problem> Workspace::Save(OpenStory& story, bool overwrite) {
  Problem unreadable;
  const std::optional<std::string> now = StoryFolder::Read(story.path, &unreadable);
  if (!overwrite && (!now || Digest(*now) != story.disk_digest)) return Problem{"changed_on_disk", {Shown(story.name)}};
  SaveReport report;
  for (const GroupInPlay& g : PlayingOn(story)) {
    const std::string to = story.history->GroupPath(g.progress);
    if (to != g.progress) report.groups.push_back({g.group, g.progress, to});
  }
  const std::string& bytes = story.history->document().bytes();
  if (auto problem = folder_.Save(story.name, bytes, &report.backup)) return *problem;
  story.disk_digest = Digest(bytes);
  story.history->MarkSaved();
  folder_.RemoveDraft(story.name);
  story.draft.reset();
  // Right after the file, one key at a time, so that a group never stands on
  // a path of a file that is not on disk yet.
  for (const GroupMove& move : report.groups)
    if (auto problem = WriteGroupKey(folder_.main_config(), move.group, store::kProgressKey, &*move.becomes))
      return *problem;
  return report;
}

std::optional<Problem> Workspace::Reload(OpenStory& story) {
  Problem problem;
  const std::optional<std::string> bytes = StoryFolder::Read(story.path, &problem);
  if (!bytes) return problem;
  story.history->Replace(*bytes, true);
  story.disk_digest = Digest(*bytes);
  folder_.RemoveDraft(story.name);
  story.draft.reset();
  return std::nullopt;
}

std::optional<Problem> Workspace::RestoreDraft(OpenStory& story) {
  if (!story.draft) return Problem{"no_draft", {Shown(story.name)}};
  story.history->Replace(story.draft->bytes, false);
  story.draft.reset();
  return KeepDraft(story);
}

void Workspace::DiscardDraft(OpenStory& story) {
  folder_.RemoveDraft(story.name);
  story.draft.reset();
}

// A draft of an earlier run waits for the operator's choice first: edits
// made meanwhile would have no draft of their own, or overwrite it.
std::optional<Problem> Workspace::CanChange(const OpenStory& story) const {
  if (const auto& reason = story.history->document().readonly()) return reason;
  if (story.draft) return Problem{"draft_pending", {Shown(story.name)}};
  return std::nullopt;
}

std::optional<Problem> Workspace::KeepDraft(OpenStory& story) {
  if (!options_.drafts) return std::nullopt;
  if (!story.history->dirty()) {
    folder_.RemoveDraft(story.name);
    return std::nullopt;
  }
  return folder_.WriteDraft(story.name, story.history->document().bytes(), story.disk_digest);
}

Groups Workspace::ReadGroups() const { return studio::ReadGroups(folder_.main_config()); }

std::vector<GroupInPlay> Workspace::PlayingOn(const OpenStory& story) const {
  std::vector<GroupInPlay> out;
  if (!options_.groups) return out;
  for (GroupInPlay& g : ReadGroups().playing)
    if (g.story == story.name) out.push_back(std::move(g));
  return out;
}

std::optional<Problem> Workspace::SetAdmins(std::string_view group, const std::string* list) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  if (list != nullptr && list->find_first_of("\r\n") != std::string::npos) return Problem{"text_line_break", {}};
  return WriteGroupKey(folder_.main_config(), store::kAdminSection, std::string(group).c_str(), list);
}

std::optional<Problem> Workspace::ResetGroup(std::string_view group) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  const std::string root = store::kRootSection;
  return WriteGroupKey(folder_.main_config(), group, store::kProgressKey, &root);
}

std::optional<Problem> Workspace::StopGroup(std::string_view group) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  return WriteGroupKey(folder_.main_config(), group, nullptr, nullptr);
}

}  // namespace studio
