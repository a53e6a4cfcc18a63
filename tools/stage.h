// Playing on a run directory other than the console program's own. The
// plugins take the directory of the host's executable as the run directory,
// so the console program runs a copy of itself from a fresh directory that
// holds the game files of the chosen one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/native_path.h"

namespace tools {

// The directory of this program's executable file.
std::string ProgramDirectory();

// Makes a fresh directory in the system's temporary directory with a copy of
// this program, of our host library from `library_dir`, and of `run_dir`'s
// config folder (`in_place`: a link to it instead, so the game files of
// `run_dir` itself are read and written); runs the copy with `args` and
// removes the directory again, also after an interrupt (RunProgram). Stage
// directories that earlier runs left (a crash, a killed process) are removed
// first. Returns the copy's exit status, or -1 with `error` filled (UTF-8).
int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error);

// Platform part: runs `program` (a path, or a bare name searched on the
// PATH) with `args` (not including the program itself) on this process's
// standard streams and waits; the exit status, or -1 when it could not be
// started. An interrupt meanwhile (Ctrl-C, a request to terminate, the
// console or terminal closing) ends the program but not this process before
// the program has ended, so that the caller can clean up after it.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// Platform part: the lock file of a stage directory. This process holds it
// while the stage is in use, and so does the staged program, which inherits
// it; the system lets go of it however the processes end. A stage whose lock
// nobody holds was left behind.
class StageLock {
 public:
  StageLock() = default;
  ~StageLock() { Release(); }
  StageLock(const StageLock&) = delete;
  StageLock& operator=(const StageLock&) = delete;

  // Creates `file` and holds it; false when it cannot.
  bool Hold(const std::filesystem::path& file);
  void Release();

  // True when `file` exists and nobody holds it.
  static bool IsAbandoned(const std::filesystem::path& file);

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace tools
