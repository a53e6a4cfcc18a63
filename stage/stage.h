// Playing on a run directory other than the console program's own. The
// plugins take the directory of the host's executable as the run directory,
// so the console program runs a copy of itself from a fresh directory, a
// stage, that holds the game files of the chosen one: `veldrin play --dir`,
// and the studio's playtests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "term/native_path.h"

namespace stage {

// The directory of this program's executable file.
std::string ProgramDirectory();

// Platform part: the lock file of a stage directory. This process holds it
// while the stage is in use, and so do the programs it runs there, which
// inherit it; the system lets go of it however the processes end. A stage
// whose lock nobody holds was left behind.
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

// A stage: a fresh directory in the system's temporary directory with a copy
// of a console host `program`, of our host library from `library_dir`, and
// of `run_dir`'s config folder without the studio's own folder (`in_place`:
// a link to the config folder instead, so the game files of `run_dir` itself
// are read and written). It is removed with everything in it by Remove, or
// when the object goes.
class Stage {
 public:
  Stage() = default;
  ~Stage() { Remove(); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // False with `error` filled (UTF-8) when it cannot be made; nothing is left
  // behind then.
  bool Make(const std::string& run_dir, const std::string& program, const std::string& library_dir, bool in_place,
            std::string* error);
  const std::filesystem::path& path() const { return path_; }
  // The copy of the program in the stage.
  std::filesystem::path Program() const;
  void Remove();

 private:
  std::filesystem::path path_;
  std::filesystem::path program_;
  StageLock lock_;
};

// Platform part: `program` placed at `to` in a stage. Natively a second
// name of the same file when the stage is on its file system (the program
// finds its run directory by the name it was started by, and a 50 MB copy
// per playtest adds up); a copy on Windows, which refuses to remove any name
// of a program that runs, and wherever a link cannot be made.
void PlaceProgram(const std::filesystem::path& program, const std::filesystem::path& to, std::error_code& ec);

// Removes the stages that earlier runs left behind (a crash, a killed
// process): those whose lock nobody holds.
void RemoveAbandonedStages();

// Makes a stage with this program, runs its copy with `args`, and removes
// the stage again, also after an interrupt (RunProgram, stage/process.h).
// Stages that earlier runs left are removed first. Returns the copy's exit
// status, or -1 with `error` filled (UTF-8).
int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error);

}  // namespace stage
