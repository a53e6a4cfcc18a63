// Playing on a run directory other than the console program's own. The
// plugins take the directory of the host's executable as the run directory,
// so the console program runs a copy of itself from a fresh directory that
// holds the game files of the chosen one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// The directory of this program's executable file.
std::string ProgramDirectory();

// A fresh directory in the system's temporary directory with a copy of
// `program` (a console host), of our host library from `library_dir`, and of `run_dir`'s config
// folder without the studio's own folder (`in_place`: a link to the config
// folder instead, so the game files of `run_dir` itself are read and
// written). On success fills `stage`; else fills `error` (UTF-8) and leaves
// nothing behind.
bool MakeStage(const std::string& run_dir, const std::string& program, const std::string& library_dir, bool in_place,
               std::filesystem::path* stage, std::string* error);
// The copy of `program` in a stage directory.
std::filesystem::path StagedProgram(const std::filesystem::path& stage, const std::string& program);
// Removes a stage directory with everything in it.
void RemoveStage(const std::filesystem::path& stage);
// Removes the stage directories whose maker has ended without removing
// them (killed, or its machine lost power).
void RemoveAbandonedStages();

// Makes a stage with this program, runs its copy there with `args`, and removes the
// stage again. Returns the copy's exit status, or -1 with `error` filled
// (UTF-8).
int RunFromStage(const std::string& run_dir, const std::string& library_dir, bool in_place,
                 const std::vector<std::string>& args, std::string* error);

// Platform part: a path from a narrow text as the program gets and gives
// them (natively UTF-8, on Windows the ANSI code page), and back.
std::filesystem::path PathFromText(const std::string& text);
std::string TextFromPath(const std::filesystem::path& path);

// Platform part: runs `program` (a path, or a bare name searched on the
// PATH) with `args` (not including the program itself) on this process's
// standard streams and waits; the exit status, or -1 when it could not be
// started.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// Platform part: the id of this process, and whether a process of that id runs.
unsigned long CurrentProcessId();
bool ProcessRuns(unsigned long id);

}  // namespace tools
