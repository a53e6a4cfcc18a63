// veldrin play: a console host for playtesting. It loads the two plugin
// libraries, sends each typed line to the right plugin's plugmain as a group
// message, and shows the messages our host library posts as they arrive,
// before the reply of the same call. With --events it shows them as events
// for the studio (tools/play_transcript.h).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "store/game_names.h"
#include "store/run_directory.h"
#include "store/store.h"
#include "tools/commands.h"
#include "term/console.h"
#include "tools/host_post.h"
#include "story/check.h"
#include "term/named_files.h"
#include "tools/play_transcript.h"
#include "stage/plugin_library.h"
#include "stage/stage.h"

namespace tools {
namespace {

constexpr char kGroupMessage[] = "2";

struct PlayOptions {
  std::string dir;
  std::string plugins;
  std::string group = "10001";
  std::string sender = "20001";
  std::string script;  // "-": standard input
  std::string story;   // GBK
  std::string from;    // GBK
  bool no_pause = false;
  bool in_place = false;
  bool staged = false;
  bool events = false;  // lines from standard input, events on standard output
};

constexpr char kHelp[] =
    u8"  #开始 游戏名    交给 Ostrelle（开始游戏，要管理员）\n"
    u8"  #选择 2 或 2    交给 Brannick（选择）\n"
    u8"  /sender 账号    换发言人（试管理员规则）\n"
    u8"  /group 群号     换群\n"
    u8"  /state          看本群的存档（进行的游戏、进度、时间）\n"
    u8"  /quit           退出\n";

// One of the two plugins, with what its info block says about it.
struct Plugin {
  stage::PluginLibrary library;
  std::string name;     // line 1, GBK
  std::string command;  // line 5, GBK, e.g. "#开始"
  std::string hint;     // line 6
};

std::string Line(std::string_view block, int wanted) {
  for (int n = 1; !block.empty(); ++n) {
    const std::size_t end = block.find("\r\n");
    if (n == wanted) return std::string(block.substr(0, end));
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 2);
  }
  return {};
}

bool LoadPlugin(const std::string& dir, const char* base, Plugin* plugin, Transcript* out) {
  const std::string path = term::TextFromPath(term::PathFromText(dir) / (std::string(base) + stage::kPluginSuffix));
  std::string error;
  if (!plugin->library.Load(path, &error)) {
    out->Problem(u8"无法载入插件 " + term::Utf8FromArgument(path) + ": " + term::Utf8FromArgument(error) + "\n");
    return false;
  }
  const char* info = plugin->library.Info();
  const std::string block = info != nullptr ? info : "";
  plugin->name = Line(block, 1);
  plugin->command = Line(block, 5);
  plugin->hint = Line(block, 6);
  return true;
}

// A script file as UTF-8. Notepad saves UTF-8, older editors GBK: a byte
// order mark, or text that is valid in only one of the two, decides; text
// valid in both (or plain ASCII) is read in the terminal's encoding. False
// for text that is neither.
bool ScriptText(std::string_view bytes, std::string* utf8) {
  if (const std::size_t mark = term::Utf8MarkSize(bytes)) {
    *utf8 = std::string(bytes.substr(mark));
    return term::IsUtf8(*utf8);
  }
  std::string from_gbk;
  const bool utf8_valid = term::IsUtf8(bytes);
  const bool gbk_valid = term::GbkToUtf8(bytes, &from_gbk);
  if (utf8_valid && !gbk_valid) {
    *utf8 = std::string(bytes);
  } else if (gbk_valid && !utf8_valid) {
    *utf8 = from_gbk;
  } else if (utf8_valid) {
    *utf8 = term::FromTerminal(term::CurrentTerminal(), bytes);
  } else {
    return false;
  }
  return true;
}

// The script file, as UTF-8; false (and the reason told) when it cannot be
// read or is neither UTF-8 nor GBK.
bool ReadScript(const std::string& path, std::string* utf8) {
  const term::InputFile file = term::ReadInputFile(path);
  if (file.problem != term::InputProblem::kNone) {
    term::SayError(story::FormatDiagnostic(story::UnreadableDiagnostic(term::Utf8FromArgument(path), file, term::Language::kChinese)) + "\n");
    return false;
  }
  if (ScriptText(file.bytes, utf8)) return true;
  term::SayError(term::Utf8FromArgument(path) + u8"：既不是 UTF-8 也不是 GBK 文本，请存成其中一种再试\n");
  return false;
}

class Session {
 public:
  Session(const PlayOptions& options, Transcript* out) : options_(options), out_(out) {}

  bool Open() {
    store::FixRunDirectory();
    config_ = store::MainConfigPath();
    if (!std::ifstream(config_.c_str()))
      out_->Problem(u8"注意：运行目录里没有 config/Veldrin/生存配置.ini\n");
    const std::string dir = options_.plugins.empty() ? stage::ProgramDirectory() : options_.plugins;
    if (!LoadPlugin(dir, "Ostrelle", &start_, out_) || !LoadPlugin(dir, "Brannick", &step_, out_)) return false;
    for (const Plugin* p : {&start_, &step_})
      out_->Note(Shown(p->name) + u8"：" + Shown(p->command) + " " + Shown(p->hint) + "\n");
    return true;
  }

  // Writes the progress of "test from here" for the group, and shows the
  // node the group now stands on.
  bool StartAt(std::string story, const std::string& path) {
    if (story.empty()) story = Read(store::kStoryKey);
    if (story.empty()) {
      out_->Problem(u8"--from 需要 --story 游戏名（这个群还没有在玩的游戏）\n");
      return false;
    }
    Write(store::kStoryKey, story);
    Write(store::kProgressKey, path);
    Write(store::kTimeKey, "");
    const text::Text node = store::ReadValue(text::View(store::StoryPath(story)), path, store::kTextKey);
    if (node.empty()) {
      out_->Problem(u8"游戏 " + Shown(story) + u8" 里没有节点 [" + Shown(path) + u8"]\n");
      return false;
    }
    // The node's text is what the step plugin replied on reaching it.
    out_->Note(u8"从 [" + Shown(path) + u8"] 开始：\n");
    out_->Reply(node.c_str());
    return true;
  }

  // One line from the player (UTF-8); false at /quit.
  bool Handle(const std::string& line, bool echo) {
    if (line.empty()) return true;
    if (echo) out_->Note("> " + line + "\n");
    std::string gbk;
    if (!term::Utf8ToGbk(line, &gbk)) {
      out_->Problem(u8"这一行有 GBK 里没有的字，没有发出\n");
      ++undelivered_;
      return true;
    }
    if (gbk[0] == '/') return HostCommand(gbk);

    const Plugin* target = &step_;
    std::string message = gbk;
    for (const Plugin* p : {&start_, &step_}) {
      if (!p->command.empty() && gbk.compare(0, p->command.size(), p->command) == 0) {
        target = p;
        message = gbk.substr(p->command.size());
      }
    }
    if (target == &step_ && gbk[0] == '#' && gbk.compare(0, step_.command.size(), step_.command) != 0) {
      out_->Refused(u8"（没有插件用这个命令）\n");
      ++undelivered_;
      return true;
    }
    if (target == &step_ && options_.no_pause) Write(store::kTimeKey, "");
    current_ = this;
    const char* reply = target->library.Plugmain(message.c_str(), kGroupMessage, options_.group.c_str(),
                                                 options_.sender.c_str(), "");
    current_ = nullptr;
    out_->Reply(reply);
    return true;
  }

  void Posted(const char* group, const char* text) {
    out_->Post(group != nullptr ? group : "", text != nullptr ? text : "");
  }

  // The lines that reached no plugin.
  int undelivered() const { return undelivered_; }

  std::string Prompt() const { return u8"群 " + Shown(options_.group) + u8" · " + Shown(options_.sender) + " > "; }

  static Session* current_;

 private:
  bool HostCommand(const std::string& gbk) {
    const std::size_t space = gbk.find(' ');
    const std::string word = gbk.substr(0, space);
    std::string arg = space == std::string::npos ? std::string() : gbk.substr(space + 1);
    while (!arg.empty() && arg.back() == ' ') arg.pop_back();
    if (word == "/quit") return false;
    if (word == "/sender" && !arg.empty()) {
      options_.sender = arg;
      out_->Note(u8"发言人改为 " + Shown(arg) + "\n");
    } else if (word == "/group" && !arg.empty()) {
      options_.group = arg;
      out_->Note(u8"群改为 " + Shown(arg) + "\n");
    } else if (word == "/state") {
      out_->Note(u8"进行的游戏=" + Shown(Read(store::kStoryKey)) + u8"  进度=" + Shown(Read(store::kProgressKey)) +
                 u8"  时间=" + Shown(Read(store::kTimeKey)) + "\n");
    } else {
      out_->Note(kHelp);
    }
    return true;
  }

  std::string Read(const char* key) const {
    const text::Text v = store::ReadValue(text::View(config_), options_.group, key);
    return std::string(v.data(), v.size());
  }
  void Write(const char* key, const std::string& value) const {
    store::WriteValue(text::View(config_), options_.group, key, value);
  }

  PlayOptions options_;
  Transcript* out_;
  int undelivered_ = 0;
  text::Text config_;
  Plugin start_, step_;
};

Session* Session::current_ = nullptr;

bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(term::PathFromText(a), term::PathFromText(b), ec);
}

int RunPlay(const PlayOptions& options, const Args& whole) {
  const std::string program_dir = stage::ProgramDirectory();
  if (!options.staged && !options.dir.empty() && !SameDirectory(options.dir, program_dir)) {
    Args again = whole;
    again.insert(again.end(), {"--staged", "--plugins",
                               term::TextFromPath(std::filesystem::absolute(term::PathFromText(options.plugins.empty() ? program_dir : options.plugins)))});
    std::string error;
    const int status = stage::RunFromStage(options.dir, program_dir, options.in_place, again, &error);
    if (status < 0) term::SayError(error + "\n");
    return status < 0 ? 1 : status;
  }

  const bool script_file = !options.script.empty() && options.script != "-";
  std::string script;  // UTF-8
  if (script_file && !ReadScript(options.script, &script)) return 1;

  // Events are UTF-8 JSON whatever the terminal, and so are the lines they
  // answer, which come from standard input one at a time.
  if (options.events) term::SetTerminal(term::Terminal::kUtf8);
  const std::unique_ptr<Transcript> out = options.events ? EventTranscript() : ConsoleTranscript();
  Session session(options, out.get());
  if (!session.Open()) return 1;
  if (!options.from.empty() && !session.StartAt(options.story, options.from)) return 1;
  out->Ready();
  std::string line;
  if (options.events) {
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const bool more = session.Handle(line, false);
      out->Ready();
      if (!more) break;
    }
    return 0;
  }
  if (options.script.empty()) {
    term::Say(u8"输入 /help 看命令，/quit 退出\n");
    for (;;) {
      term::Say(session.Prompt());
      if (!term::ReadTerminalLine(&line) || !session.Handle(line, false)) return 0;
    }
  }
  std::istringstream lines(script);
  while (script_file ? static_cast<bool>(std::getline(lines, line)) : term::ReadTerminalLine(&line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!session.Handle(line, true)) break;
  }
  // A scripted walk that did not reach the plugins must not pass for one
  // that did.
  if (session.undelivered() == 0) return 0;
  term::SayError(u8"脚本里有 " + std::to_string(session.undelivered()) + u8" 行没有交给任何插件\n");
  return 1;
}

// An option whose text the plugins get: given in the terminal's encoding (on
// Windows the ANSI code page), kept as GBK.
CLI::Option* AddGbkOption(CLI::App* app, const char* name, std::string* gbk, const char* description) {
  return app->add_option_function<std::string>(
      name,
      [gbk, name](const std::string& argument) {
        if (!term::GbkFromArgument(argument, gbk)) throw CLI::ValidationError(name, u8"有 GBK 里没有的字");
      },
      description);
}

}  // namespace

Command AddPlayCommand(CLI::App& program, const Args& whole) {
  auto o = std::make_shared<PlayOptions>();
  CLI::App* play = program.add_subcommand("play", u8"在控制台里试玩：载入两个真插件，把输入的每一行当成群消息");
  play->add_option("--dir", o->dir, u8"机器人主程序的文件夹（在它的游戏文件的副本上试玩）")->type_name(u8"运行目录");
  // The program adds its own --plugins when it runs again from a stage.
  play->add_option("--plugins", o->plugins, u8"从这个文件夹载入两个插件（默认：veldrin 所在的文件夹）")
      ->type_name(u8"插件目录")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddGbkOption(play, "--group", &o->group, u8"群号（默认 10001）")->type_name(u8"群号");
  AddGbkOption(play, "--sender", &o->sender, u8"发言人账号（默认 20001）")->type_name(u8"账号");
  play->add_option("--script", o->script, u8"按文件里的步骤走，一行一条消息（- 表示标准输入）")->type_name(u8"文件|-");
  play->add_flag("--no-pause", o->no_pause, u8"每次选择前清掉本群的“时间”，不用等两秒");
  CLI::Option* from = AddGbkOption(play, "--from", &o->from, u8"从这个节点开始测")->type_name(u8"节点");
  AddGbkOption(play, "--story", &o->story, u8"和 --from 一起用：要测的游戏")->type_name(u8"游戏名")->needs(from);
  play->add_flag("--in-place", o->in_place, u8"直接在运行目录的文件上试玩（会写进真实的生存配置.ini）");
  play->add_flag("--staged", o->staged)->group("");
  // For the studio's playtests: the lines on standard input, the events on
  // standard output, one JSON object a line (tools/play_transcript.h).
  play->add_flag("--events", o->events)->group("");
  return {play, [o, whole] { return RunPlay(*o, whole); }};
}

}  // namespace tools

HOST_POST_EXPORT void veldrin_host_post(const char* group, const char* text) {
  if (tools::Session::current_ != nullptr) tools::Session::current_->Posted(group, text);
}
