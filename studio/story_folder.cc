// Story files, backups and drafts on disk.
#include "studio/story_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "store/durable_file.h"
#include "store/file_name.h"
#include "store/game_names.h"
#include "store/store.h"
#include "store/story_name.h"
#include "term/system_message.h"
#include "term/encoding.h"
#include "term/named_files.h"
#include "term/native_path.h"

namespace studio {
namespace {

namespace fs = std::filesystem;

constexpr char kStudioFolder[] = ".studio";
constexpr char kDraftMagic[] = "veldrin draft 1";

std::string Text(const text::Text& t) { return std::string(t.data(), t.size()); }

std::string Native(std::string_view gbk) { return Text(store::NativeFileName(gbk)); }

// A path for a message: UTF-8.
std::string Shown(const std::string& path) { return term::Utf8FromArgument(path); }

Problem WriteFailed(const std::string& path, const store::SystemError& error) {
  return {"write_failed", {Shown(path), error.call, term::SystemMessage(error.code)}};
}

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  char out[32] = "";
  std::strftime(out, sizeof out, format, std::localtime(&now));
  return out;
}

bool AllDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A time stamp of the form 20261212-140311, with an optional "-N".
bool IsStamp(std::string_view v) {
  if (v.size() < 15 || v[8] != '-' || !AllDigits(v.substr(0, 8)) || !AllDigits(v.substr(9, 6))) return false;
  return v.size() == 15 || (v[15] == '-' && AllDigits(v.substr(16)));
}

std::optional<Problem> MakeFolders(const std::string& file) {
  std::error_code ec;
  const fs::path folder = term::PathFromText(file).parent_path();
  fs::create_directories(folder, ec);
  if (ec) return Problem{"write_failed", {Shown(term::TextFromPath(folder)), "mkdir", term::ErrorCodeMessage(ec)}};
  return std::nullopt;
}

bool Replace(const std::string& path, std::string_view bytes, store::SystemError* error) {
  const fs::path p = term::PathFromText(path);
  const std::string temporary =
      term::TextFromPath(p.parent_path()) + Native("\\.") + term::TextFromPath(p.filename()) + ".studio-writing";
  return store::ReplaceFileDurably(text::Text(path.data(), path.size()),
                                   text::Text(temporary.data(), temporary.size()), bytes, error);
}

}  // namespace

std::string Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char out[48];
  std::snprintf(out, sizeof out, "%zu-%016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return out;
}

StoryFolder::StoryFolder(std::string run_dir) : StoryFolder(ForRoot(Text(store::ConfigRootBelow(run_dir)))) {}

StoryFolder StoryFolder::ForRoot(std::string root) {
  StoryFolder folder;
  folder.root_ = std::move(root);
  folder.main_config_ = Text(store::MainConfigIn(folder.root_));
  return folder;
}

std::vector<std::string> StoryFolder::Stories() const {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path root = term::PathFromText(root_);
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory() && it->path().filename() == kStudioFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != store::kStorySuffix) continue;
    fs::path relative = it->path().lexically_relative(root);
    relative.replace_extension();
    const text::Text name = store::GbkFileName(term::TextFromPath(relative));
    if (name.empty() || !store::IsSafeStoryName(text::View(name))) continue;
    if (term::PathFromText(term::TextFromPath(it->path())) == term::PathFromText(main_config_)) continue;
    names.push_back(Text(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> StoryFolder::StoryPath(std::string_view name) const {
  const text::Text path = store::StoryFileIn(root_, name);
  if (path.empty()) return std::nullopt;
  return Text(path);
}

std::optional<std::string> StoryFolder::Read(const std::string& path, Problem* problem) {
  std::error_code ec;
  const fs::path p = term::PathFromText(path);
  const fs::file_status status = fs::status(p, ec);
  if (!fs::exists(status)) {
    *problem = {"file_missing", {Shown(path)}};
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    *problem = {"not_a_file", {Shown(path)}};
    return std::nullopt;
  }
  term::InputFile file = term::ReadInputFile(path);
  if (file.problem == term::InputProblem::kMissing) {
    *problem = {"file_missing", {Shown(path)}};
    return std::nullopt;
  }
  if (file.problem != term::InputProblem::kNone) {
    *problem = {"read_failed", {Shown(path), file.reason}};
    return std::nullopt;
  }
  return std::move(file.bytes);
}

std::string StoryFolder::StudioPath(std::string_view folder, std::string_view name, std::string_view suffix) const {
  return root_ + Native("\\" + std::string(kStudioFolder) + "\\" + std::string(folder) + "\\" + std::string(name) +
                        std::string(suffix));
}

std::optional<Problem> StoryFolder::Backup(std::string_view name, const std::string& path, std::string* backup) const {
  Problem unreadable;
  const std::optional<std::string> old = Read(path, &unreadable);
  if (!old) return unreadable.code == "file_missing" ? std::nullopt : std::optional<Problem>(unreadable);
  const std::string stamp = LocalTime("%Y%m%d-%H%M%S");
  *backup = StudioPath("backups", name, "." + stamp + ".bak");
  for (int n = 2; fs::exists(term::PathFromText(*backup)); ++n)
    *backup = StudioPath("backups", name, "." + stamp + "-" + std::to_string(n) + ".bak");
  if (auto problem = MakeFolders(*backup)) return problem;
  store::SystemError error;
  if (!Replace(*backup, *old, &error)) return WriteFailed(*backup, error);

  // The oldest go when there are more than kKeptBackups.
  const fs::path kept = term::PathFromText(*backup);
  const std::string prefix = term::TextFromPath(term::PathFromText(Native(name)).filename()) + ".";
  std::vector<fs::path> all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(kept.parent_path(), ec)) {
    const std::string file = term::TextFromPath(e.path().filename());
    if (file.size() > prefix.size() + 4 && file.compare(0, prefix.size(), prefix) == 0 &&
        file.compare(file.size() - 4, 4, ".bak") == 0 &&
        IsStamp(std::string_view(file).substr(prefix.size(), file.size() - prefix.size() - 4)))
      all.push_back(e.path());
  }
  std::sort(all.begin(), all.end());
  for (std::size_t i = 0; i + kKeptBackups < all.size(); ++i) fs::remove(all[i], ec);
  return std::nullopt;
}

std::optional<Problem> StoryFolder::Save(std::string_view name, std::string_view bytes, std::string* backup) const {
  backup->clear();
  const std::optional<std::string> path = StoryPath(name);
  if (!path) return Problem{"unsafe_name", {term::ShowGbk(name)}};
  if (auto problem = Backup(name, *path, backup)) return problem;
  store::SystemError error;
  if (!Replace(*path, bytes, &error)) return WriteFailed(*path, error);
  return std::nullopt;
}

std::optional<Draft> StoryFolder::ReadDraft(std::string_view name) const {
  Problem ignored;
  const std::optional<std::string> file = Read(StudioPath("drafts", name, ".draft"), &ignored);
  if (!file) return std::nullopt;
  // "veldrin draft 1\nbase <digest>\nsaved <time>\n\n" and the bytes.
  const std::size_t end = file->find("\n\n");
  if (end == std::string::npos || file->compare(0, sizeof kDraftMagic - 1, kDraftMagic) != 0) return std::nullopt;
  Draft draft;
  const std::string head = file->substr(0, end);
  const std::size_t base = head.find("\nbase "), saved = head.find("\nsaved ");
  if (base == std::string::npos || saved == std::string::npos) return std::nullopt;
  draft.base_digest = head.substr(base + 6, head.find('\n', base + 1) - base - 6);
  draft.saved_at = head.substr(saved + 7, head.find('\n', saved + 1) - saved - 7);
  draft.bytes = file->substr(end + 2);
  return draft;
}

std::optional<Problem> StoryFolder::WriteDraft(std::string_view name, std::string_view bytes,
                                                std::string_view base) const {
  const std::string path = StudioPath("drafts", name, ".draft");
  if (auto problem = MakeFolders(path)) return problem;
  const std::string file = std::string(kDraftMagic) + "\nbase " + std::string(base) + "\nsaved " +
                           LocalTime("%Y-%m-%d %H:%M:%S") + "\n\n" + std::string(bytes);
  store::SystemError error;
  if (!Replace(path, file, &error)) return WriteFailed(path, error);
  return std::nullopt;
}

void StoryFolder::RemoveDraft(std::string_view name) const {
  std::error_code ec;
  fs::remove(term::PathFromText(StudioPath("drafts", name, ".draft")), ec);
}

}  // namespace studio
