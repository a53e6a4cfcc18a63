// Stage directories: made, held, removed, and found again when a run left
// one behind.
#include "stage/stage.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "stage/process.h"
#include "store/game_names.h"
#include "store/run_directory.h"
#include "term/encoding.h"
#include "term/system_message.h"

namespace stage {

namespace fs = std::filesystem;

namespace {

// A stage's name: the prefix, the time, a count and a random number, so that
// stages made at the same time, in one process or in several, each get
// their own.
constexpr char kStagePrefix[] = "veldrin-play-";
constexpr char kLockName[] = "stage.lock";

// The studio keeps its backups and drafts here, in the configuration root;
// no game reads them, and they can be many times the size of the stories.
constexpr char kStudioFolder[] = ".studio";

// A stage without a lock file is one being made right now, or one that a
// version of veldrin without locks left; after this long it is the latter.
constexpr std::chrono::hours kUnlockedStageAge{1};

bool IsAbandonedStage(const fs::path& stage) {
  std::error_code ec;
  const fs::path lock = stage / kLockName;
  if (fs::exists(lock, ec)) return StageLock::IsAbandoned(lock);
  const fs::file_time_type made = fs::last_write_time(stage, ec);
  return !ec && fs::file_time_type::clock::now() - made > kUnlockedStageAge;
}

void CopyConfig(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_directories(to, ec);
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = to / fs::relative(it->path(), from, ec);
    if (ec) return;
    if (it->is_directory(ec)) {
      if (it->path().filename() == kStudioFolder) {
        it.disable_recursion_pending();
        continue;
      }
      fs::create_directories(target, ec);
    } else {
      fs::copy_file(it->path(), target, ec);
    }
  }
}

fs::path FreshStagePath(std::error_code& ec) {
  static std::atomic<unsigned> count{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return fs::temp_directory_path(ec) / (kStagePrefix + std::to_string(stamp) + "-" + std::to_string(++count) + "-" +
                                        std::to_string(std::random_device()()));
}

}  // namespace

std::string ProgramDirectory() {
  const text::Text exe = store::ExecutablePath();
  return term::TextFromPath(term::PathFromText(std::string(exe.data(), exe.size())).parent_path());
}

bool Stage::Make(const std::string& run_dir, const std::string& program, const std::string& library_dir,
                 bool in_place, std::string* error) {
  std::error_code ec;
  const fs::path config = fs::absolute(term::PathFromText(run_dir) / "config", ec);
  if (ec || !fs::is_directory(config)) {
    *error = u8"运行目录里没有 config 文件夹：" + term::Utf8FromArgument(term::TextFromPath(config));
    return false;
  }
  path_ = FreshStagePath(ec);
  // The stage holds the game files: the operator's alone, like the studio's folders.
  if (!ec && fs::create_directories(path_, ec)) fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec || !lock_.Hold(path_ / kLockName)) {
    *error = u8"无法建立临时目录 " + term::Utf8FromArgument(term::TextFromPath(path_));
    Remove();
    return false;
  }
  program_ = term::PathFromText(program);
  PlaceProgram(program_, Program(), ec);
  if (!ec) fs::copy_file(term::PathFromText(library_dir) / store::kHostLibraryFile, path_ / store::kHostLibraryFile, ec);
  if (!ec) {
    if (in_place)
      fs::create_directory_symlink(config, path_ / "config", ec);
    else
      CopyConfig(config, path_ / "config", ec);
  }
  if (ec) {
    *error = u8"无法准备临时目录 " + term::Utf8FromArgument(term::TextFromPath(path_)) + ": " +
             term::ErrorCodeMessage(ec);
    Remove();
    return false;
  }
  return true;
}

fs::path Stage::Program() const { return path_ / program_.filename(); }

void Stage::Remove() {
  if (path_.empty()) return;
  lock_.Release();
  // Windows may hold a program's file for a moment after its process has ended.
  std::error_code ec;
  for (int attempt = 0; attempt < 20; ++attempt) {
    fs::remove_all(path_, ec);
    if (!ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  path_.clear();
}

void RemoveAbandonedStages() {
  std::error_code ec;
  for (fs::directory_iterator it(fs::temp_directory_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = term::TextFromPath(it->path().filename());
    if (name.compare(0, sizeof kStagePrefix - 1, kStagePrefix) != 0) continue;
    std::error_code ignored;
    if (it->is_directory(ignored) && IsAbandonedStage(it->path())) fs::remove_all(it->path(), ignored);
  }
}

int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error) {
  RemoveAbandonedStages();
  const text::Text exe = store::ExecutablePath();
  Stage stage;
  if (!stage.Make(run_dir, std::string(exe.data(), exe.size()), library_dir, in_place, error)) return -1;
  return RunProgram(term::TextFromPath(stage.Program()), args);
}

}  // namespace stage
