// The subcommands of veldrin. Each adds itself with its options to the
// program's command line and hands back how to run it once the command line
// has been parsed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tools {

using Args = std::vector<std::string>;

struct Command {
  CLI::App* app;             // the subcommand, owned by the program's App
  std::function<int()> run;  // gives the exit status
};

// `whole` is every argument after the program name, for running the program
// again from a stage directory.
Command AddPlayCommand(CLI::App& program, const Args& whole);
Command AddCheckCommand(CLI::App& program);
Command AddMapCommand(CLI::App& program);
Command AddOutcomesCommand(CLI::App& program);
Command AddStudioCommand(CLI::App& program);
Command AddEditCommand(CLI::App& program);
Command AddStoryCommand(CLI::App& program);
Command AddHistoryCommand(CLI::App& program);

// Whether `dir` holds config/Veldrin, the game files of a run directory.
bool IsRunDirectory(const std::string& dir);
// The studio on the run directory `dir`, as `veldrin studio --dir` starts it.
int StudioOnFolder(const std::string& dir);

// Exit status of a command line that cannot be used (its error on standard
// error).
constexpr int kUsageError = 2;

}  // namespace tools
