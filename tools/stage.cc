// The stage directory of a playtest on another run directory.
#include "tools/stage.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "store/run_directory.h"
#include "tools/encoding.h"
#include "tools/plugin_library.h"

namespace tools {

namespace fs = std::filesystem;

std::string ProgramDirectory() {
  const text::Text exe = store::ExecutablePath();
  return TextFromPath(PathFromText(std::string(exe.data(), exe.size())).parent_path());
}

namespace {

constexpr char kStagePrefix[] = "veldrin-play-";
constexpr char kLockName[] = "stage.lock";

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

// The stage directories whose runs ended without removing them.
void RemoveAbandonedStages(const fs::path& temporary) {
  std::error_code ec;
  for (fs::directory_iterator it(temporary, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, sizeof kStagePrefix - 1, kStagePrefix) != 0) continue;
    std::error_code ignored;
    if (it->is_directory(ignored) && IsAbandonedStage(it->path())) fs::remove_all(it->path(), ignored);
  }
}

// The copies that make `stage` a run directory with this program in it.
void FillStage(const fs::path& stage, const fs::path& exe, const std::string& library_dir, const fs::path& config,
               bool in_place, std::error_code& ec) {
  fs::copy_file(exe, stage / exe.filename(), ec);
  if (!ec) fs::copy_file(PathFromText(library_dir) / kHostLibraryFile, stage / kHostLibraryFile, ec);
  if (ec) return;
  if (in_place)
    fs::create_directory_symlink(config, stage / "config", ec);
  else
    fs::copy(config, stage / "config", fs::copy_options::recursive, ec);
}

}  // namespace

int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error) {
  std::error_code ec;
  const fs::path config = fs::absolute(PathFromText(run_dir) / "config", ec);
  if (ec || !fs::is_directory(config)) {
    *error = u8"运行目录里没有 config 文件夹：" + Utf8FromArgument(TextFromPath(config));
    return -1;
  }
  const fs::path temporary = fs::temp_directory_path(ec);
  RemoveAbandonedStages(temporary);
  // Time and a random number: playtests that run at the same time each get their own.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path stage =
      temporary / (kStagePrefix + std::to_string(stamp) + "-" + std::to_string(std::random_device()()));
  StageLock lock;
  if (ec || !fs::create_directories(stage, ec) || !lock.Hold(stage / kLockName)) {
    *error = u8"无法建立临时目录 " + Utf8FromArgument(TextFromPath(stage));
    fs::remove_all(stage, ec);
    return -1;
  }
  const text::Text exe_text = store::ExecutablePath();
  const fs::path exe = PathFromText(std::string(exe_text.data(), exe_text.size()));
  FillStage(stage, exe, library_dir, config, in_place, ec);
  int status = -1;
  if (ec)
    *error = u8"无法准备临时目录 " + Utf8FromArgument(TextFromPath(stage)) + ": " + ec.message();
  else
    status = RunProgram(TextFromPath(stage / exe.filename()), args);
  lock.Release();
  fs::remove_all(stage, ec);
  return status;
}

}  // namespace tools
