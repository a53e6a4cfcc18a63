// The stage directory of a playtest on another run directory.
#include "tools/stage.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "store/run_directory.h"
#include "tools/encoding.h"
#include "tools/plugin_library.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// A stage's name: the prefix, the id of the process that made it, a count
// and a random number, so that stages made at the same time, in one
// process or in several, each get their own.
constexpr char kStagePrefix[] = "veldrin-play-";

// The studio keeps its backups and drafts here, in the configuration root;
// no game reads them, and they can be many times the size of the stories.
constexpr char kStudioFolder[] = ".studio";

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

}  // namespace

std::string ProgramDirectory() {
  const text::Text exe = store::ExecutablePath();
  return TextFromPath(PathFromText(std::string(exe.data(), exe.size())).parent_path());
}

fs::path StagedProgram(const fs::path& stage, const std::string& program) {
  return stage / PathFromText(program).filename();
}

bool MakeStage(const std::string& run_dir, const std::string& program, const std::string& library_dir, bool in_place,
               fs::path* stage, std::string* error) {
  std::error_code ec;
  const fs::path config = fs::absolute(PathFromText(run_dir) / "config", ec);
  if (ec || !fs::is_directory(config)) {
    *error = u8"运行目录里没有 config 文件夹：" + Utf8FromArgument(TextFromPath(config));
    return false;
  }
  static std::atomic<unsigned> count{0};
  *stage = fs::temp_directory_path(ec) / (kStagePrefix + std::to_string(CurrentProcessId()) + "-" +
                                          std::to_string(++count) + "-" + std::to_string(std::random_device()()));
  if (ec || !fs::create_directories(*stage, ec)) {
    *error = u8"无法建立临时目录 " + Utf8FromArgument(TextFromPath(*stage));
    return false;
  }
  // A copy, not a link: Windows refuses to remove any link of a program that
  // runs, and the program that made the stage runs from the same file.
  fs::copy_file(PathFromText(program), StagedProgram(*stage, program), ec);
  if (!ec) fs::copy_file(PathFromText(library_dir) / kHostLibraryFile, *stage / kHostLibraryFile, ec);
  if (!ec) {
    if (in_place)
      fs::create_directory_symlink(config, *stage / "config", ec);
    else
      CopyConfig(config, *stage / "config", ec);
  }
  if (ec) {
    *error = u8"无法准备临时目录 " + Utf8FromArgument(TextFromPath(*stage)) + ": " + ec.message();
    RemoveStage(*stage);
    return false;
  }
  return true;
}

void RemoveStage(const fs::path& stage) {
  // Windows may hold a program's file for a moment after its process has ended.
  std::error_code ec;
  for (int attempt = 0; attempt < 20; ++attempt) {
    fs::remove_all(stage, ec);
    if (!ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void RemoveAbandonedStages() {
  std::error_code ec;
  for (fs::directory_iterator it(fs::temp_directory_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, sizeof kStagePrefix - 1, kStagePrefix) != 0) continue;
    const std::size_t from = sizeof kStagePrefix - 1;
    const std::string maker = name.substr(from, name.find('-', from) - from);
    if (maker.empty() || maker.size() > 9 || maker.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!ProcessRuns(std::stoul(maker))) RemoveStage(it->path());
  }
}

int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error) {
  const text::Text exe = store::ExecutablePath();
  const std::string program(exe.data(), exe.size());
  fs::path stage;
  if (!MakeStage(run_dir, program, library_dir, in_place, &stage, error)) return -1;
  const int status = RunProgram(TextFromPath(StagedProgram(stage, program)), args);
  RemoveStage(stage);
  return status;
}

}  // namespace tools
