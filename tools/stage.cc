// The stage directory of a playtest on another run directory.
#include "tools/stage.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "store/run_directory.h"
#include "tools/encoding.h"
#include "tools/plugin_library.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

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

// A link where the file system allows one: the program can be large.
void LinkOrCopy(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, ec);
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
  // Time, a count and a random number: stages made at the same time, in one
  // process or in several, each get their own.
  static std::atomic<unsigned> count{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  *stage = fs::temp_directory_path(ec) / ("veldrin-play-" + std::to_string(stamp) + "-" + std::to_string(++count) +
                                          "-" + std::to_string(std::random_device()()));
  if (ec || !fs::create_directories(*stage, ec)) {
    *error = u8"无法建立临时目录 " + Utf8FromArgument(TextFromPath(*stage));
    return false;
  }
  LinkOrCopy(PathFromText(program), StagedProgram(*stage, program), ec);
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
  std::error_code ec;
  fs::remove_all(stage, ec);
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
