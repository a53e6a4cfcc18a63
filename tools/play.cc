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
#include "text/text.h"
#include "tools/commands.h"
#include "term/console.h"
#include "tools/host_post.h"
#include "story/check.h"
#include "term/named_files.h"
#include "tools/play_messages.h"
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
    out->Problem(PlayText("plugin_not_loaded", {term::Utf8FromArgument(path), term::Utf8FromArgument(error)}) + "\n");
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
  term::SayError(PlayText("script_not_text", {term::Utf8FromArgument(path)}) + "\n");
  return false;
}

class Session {
 public:
  Session(const PlayOptions& options, Transcript* out) : options_(options), out_(out) {}

  bool Open() {
    store::FixRunDirectory();
    config_ = store::MainConfigPath();
    if (!std::ifstream(config_.c_str()))
      out_->Problem(PlayText("no_main_config") + "\n");
    const std::string dir = options_.plugins.empty() ? stage::ProgramDirectory() : options_.plugins;
    if (!LoadPlugin(dir, "Ostrelle", &start_, out_) || !LoadPlugin(dir, "Brannick", &step_, out_)) return false;
    for (const Plugin* p : {&start_, &step_})
      out_->Note(PlayText("plugin", {Shown(p->name), Shown(p->command), Shown(p->hint)}) + "\n");
    return true;
  }

  // Writes the progress of "test from here" for the group, and shows the
  // node the group now stands on.
  bool StartAt(std::string story, const std::string& path) {
    if (story.empty()) story = Read(store::kStoryKey);
    if (story.empty()) {
      out_->Problem(PlayText("from_needs_story") + "\n");
      return false;
    }
    Write(store::kStoryKey, story);
    Write(store::kProgressKey, path);
    Write(store::kTimeKey, "");
    const text::Text node = store::ReadValue(text::View(store::StoryPath(story)), path, store::kTextKey);
    if (node.empty()) {
      out_->Problem(PlayText("no_such_node", {Shown(story), Shown(path)}) + "\n");
      return false;
    }
    // The node's text is what the step plugin replied on reaching it.
    out_->Note(PlayText("from_node", {Shown(path)}) + "\n");
    out_->Reply(node.c_str(), path);
    out_->At(path);
    return true;
  }

  // One line from the player (UTF-8); false at /quit.
  bool Handle(const std::string& line, bool echo) {
    if (line.empty()) return true;
    if (echo) out_->Note("> " + line + "\n");
    std::string gbk;
    if (!term::Utf8ToGbk(line, &gbk)) {
      out_->Problem(PlayText("line_not_gbk") + "\n");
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
      out_->Refused(PlayText("no_such_command") + "\n");
      ++undelivered_;
      return true;
    }
    if (target == &step_ && options_.no_pause) Write(store::kTimeKey, "");
    reached_ = target == &step_ ? NodeReached(message) : std::string(store::kRootSection);
    posted_ = false;
    current_ = this;
    const char* reply = target->library.Plugmain(message.c_str(), kGroupMessage, options_.group.c_str(),
                                                 options_.sender.c_str(), "");
    current_ = nullptr;
    out_->Reply(reply, ReplyFrom(reply != nullptr ? reply : ""));
    out_->At(Read(store::kProgressKey));
    return true;
  }

  void Posted(const char* group, const char* text) {
    posted_ = true;
    out_->Post(group != nullptr ? group : "", text != nullptr ? text : "", reached_);
  }

  // The lines that reached no plugin.
  int undelivered() const { return undelivered_; }

  std::string Prompt() const { return PlayText("prompt", {Shown(options_.group), Shown(options_.sender)}); }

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
      out_->Note(PlayText("sender_changed", {Shown(arg)}) + "\n");
    } else if (word == "/group" && !arg.empty()) {
      options_.group = arg;
      out_->Note(PlayText("group_changed", {Shown(arg)}) + "\n");
    } else if (word == "/state") {
      out_->Note(PlayText("state", {Shown(Read(store::kStoryKey)), Shown(Read(store::kProgressKey)),
                                    Shown(Read(store::kTimeKey))}) +
                 "\n");
    } else {
      out_->Note(PlayText("help") + "\n");
    }
    return true;
  }

  // The node that the step plugin would show for `choice` from where the
  // group stands (the choice stripped as the plugin strips it); empty when
  // there is none.
  std::string NodeReached(const std::string& choice) const {
    text::Text stripped(choice.data(), choice.size());
    text::Strip(stripped);
    const std::string path = Read(store::kProgressKey) + std::string(stripped.data(), stripped.size());
    return TextOf(path).empty() ? std::string() : path;
  }

  std::string TextOf(const std::string& path) const {
    const text::Text t = store::ReadValue(text::View(store::StoryPath(Read(store::kStoryKey))), path, store::kTextKey);
    return std::string(t.data(), t.size());
  }

  // The node a reply is the text of: the one the line reached (its text,
  // and the end notice after it at an ending), or after a death the start;
  // empty for the plugins' refusals.
  std::string ReplyFrom(std::string_view reply) const {
    if (posted_) return store::kRootSection;
    const std::string text = reached_.empty() ? std::string() : TextOf(reached_);
    if (!text.empty() && reply.substr(0, text.size()) == text) return reached_;
    return reached_ == store::kRootSection && !reply.empty() ? reached_ : std::string();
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
  std::string reached_;  // the node the line being played reaches
  bool posted_ = false;  // the line being played posted a death notice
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
    term::Say(PlayText("welcome") + "\n");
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
  term::SayError(PlayText("undelivered", {std::to_string(session.undelivered())}) + "\n");
  return 1;
}

// An option whose text the plugins get: given in the terminal's encoding (on
// Windows the ANSI code page), kept as GBK.
CLI::Option* AddGbkOption(CLI::App* app, const char* name, std::string* gbk, const std::string& description) {
  return app->add_option_function<std::string>(
      name,
      [gbk, name](const std::string& argument) {
        if (!term::GbkFromArgument(argument, gbk)) throw CLI::ValidationError(name, PlayText("not_gbk_option"));
      },
      description);
}

}  // namespace

Command AddPlayCommand(CLI::App& program, const Args& whole) {
  auto o = std::make_shared<PlayOptions>();
  CLI::App* play = program.add_subcommand("play", PlayText("command"));
  play->add_option("--dir", o->dir, PlayText("dir"))->type_name(PlayText("dir_type"));
  // The program adds its own --plugins when it runs again from a stage.
  play->add_option("--plugins", o->plugins, PlayText("plugins"))
      ->type_name(PlayText("plugins_type"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddGbkOption(play, "--group", &o->group, PlayText("group"))->type_name(PlayText("group_type"));
  AddGbkOption(play, "--sender", &o->sender, PlayText("sender"))->type_name(PlayText("sender_type"));
  play->add_option("--script", o->script, PlayText("script"))->type_name(PlayText("script_type"));
  play->add_flag("--no-pause", o->no_pause, PlayText("no_pause"));
  CLI::Option* from = AddGbkOption(play, "--from", &o->from, PlayText("from"))->type_name(PlayText("from_type"));
  AddGbkOption(play, "--story", &o->story, PlayText("story"))->type_name(PlayText("story_type"))->needs(from);
  play->add_flag("--in-place", o->in_place, PlayText("in_place"));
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
