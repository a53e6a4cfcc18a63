// veldrin: the operators' tool for the story plugins: play, check, map, outcomes, edit, story, history, studio.
#include <CLI/CLI.hpp>

#include <exception>
#include <map>
#include <sstream>
#include <string>

#include "tools/commands.h"
#include "term/console.h"
#include "stage/stage.h"

namespace {

constexpr char kDescription[] =
    u8"veldrin —— 故事插件的操作工具：试玩（载入真插件）、检查故事文件和生存配置.ini、画出故事树、算出通关和死亡的机会、"
    u8"改动故事的结构、看故事的版本、在浏览器里编辑故事（studio；在有 config\\Veldrin 的文件夹里双击 veldrin.exe 也行）";

const std::map<std::string, term::Terminal> kTerminals = {
    {"native", term::Terminal::kNative}, {"utf-8", term::Terminal::kUtf8}, {"gbk", term::Terminal::kGbk}};

int Run(int argc, char** argv) {
  // Started with no arguments (double-clicked) in a folder that holds the
  // game files: the studio on that folder.
  if (argc == 1 && tools::IsRunDirectory(stage::ProgramDirectory()))
    return tools::StudioOnFolder(stage::ProgramDirectory());
  CLI::App program(kDescription, "veldrin");
  program.set_version_flag("--version", VELDRIN_VERSION, u8"显示版本并退出");
  program.set_help_flag("-h,--help", u8"显示帮助并退出");
  program.require_subcommand(1);
  // Options of the program itself are also taken after a subcommand's name.
  program.fallthrough();
  program.add_option_function<std::string>(
             "--encoding", [](const std::string& name) { term::SetTerminal(kTerminals.at(name)); },
             u8"终端的编码（默认 native：Linux 为 UTF-8，Windows 为控制台代码页）")
      ->check(CLI::IsMember({"native", "utf-8", "gbk"}))
      ->trigger_on_parse();

  const tools::Args whole(argv + 1, argv + argc);
  const tools::Command commands[] = {tools::AddPlayCommand(program, whole), tools::AddCheckCommand(program),
                                     tools::AddMapCommand(program), tools::AddOutcomesCommand(program),
                                     tools::AddEditCommand(program), tools::AddStoryCommand(program),
                                     tools::AddHistoryCommand(program),
                                     tools::AddStudioCommand(program)};
  try {
    program.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and the version go to standard output with status 0; an unusable
    // command line to standard error with kUsageError.
    std::ostringstream out, error;
    const int status = program.exit(e, out, error);
    term::Say(out.str());
    term::SayError(error.str());
    return status == 0 ? 0 : tools::kUsageError;
  }
  for (const tools::Command& command : commands)
    if (command.app->parsed()) return command.run();
  return tools::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing may leave veldrin as an uncaught exception: a fault is reported
  // with its reason and the status of a failure.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    term::SayError(std::string(u8"veldrin 内部错误：") + e.what() + "\n");
  } catch (...) {
    term::SayError(u8"veldrin 内部错误\n");
  }
  return 1;
}
