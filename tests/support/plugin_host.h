// The two real plugin libraries, loaded from the run directory, for the game
// and fault test hosts: plugmain with the group message type, its replies as
// texts.
#pragma once

#include <string>

#include "store/file_name.h"
#include "store/run_directory.h"
#include "tests/support/bytes.h"
#include "stage/plugin_library.h"

namespace test_support {

class PluginHost {
 public:
  // `step_sender`: the sender of every step.
  explicit PluginHost(const char* step_sender) : step_sender_(step_sender) { Load(); }
  bool loaded() const { return loaded_; }

  // Both libraries let go, as a host that reloads its plugins does; true
  // when the system has unloaded both.
  bool Unload() {
    const bool start = start_.Unload();
    const bool step = step_.Unload();
    loaded_ = false;
    return start && step;
  }
  // Loads both libraries (again).
  bool Load() {
    std::string error;
    const bool start = start_.Load(PluginPath("Ostrelle"), &error);
    const bool step = step_.Load(PluginPath("Brannick"), &error);
    loaded_ = start && step;
    return loaded_;
  }

  std::string Start(const char* message, const char* group, const char* sender, const char* type = "2") {
    return Reply(start_.Plugmain(message, type, group, sender, ""));
  }
  std::string Step(const char* message, const char* group, const char* type = "2") {
    return Reply(step_.Plugmain(message, type, group, step_sender_, ""));
  }

 private:
  static std::string PluginPath(const char* name) {
    return Own(store::RunDirectory()) + store::kDirectorySeparator + name + stage::kPluginSuffix;
  }
  static std::string Reply(const char* r) { return r != nullptr ? std::string(r) : std::string("(null)"); }

  const char* step_sender_;
  stage::PluginLibrary start_;
  stage::PluginLibrary step_;
  bool loaded_ = false;
};

}  // namespace test_support
