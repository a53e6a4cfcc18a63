// The groups of the main configuration file as the plugins see them: who
// may start a story in which group, and which groups are in play (their
// story, the node they stand on, their last step). Changes go through the
// store's profile write one key at a time, never by writing the file from a
// copy, so that a game the plugins play at the same moment loses nothing.
// Names and values are GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/problem.h"

namespace studio {

struct AdminList {
  std::string group;
  std::string list;  // account numbers joined by "|"
  int line = 0;
};

struct GroupInPlay {
  std::string group;
  std::string story;     // "进行的游戏"
  std::string progress;  // "进度"
  std::string time;      // "时间", as stored
  int line = 0;
};

struct Groups {
  bool config_exists = false;
  std::vector<AdminList> admins;
  std::vector<GroupInPlay> playing;
};

// The main configuration file's bytes as they stand between the plugins'
// writes (store::ProfileFileBytes); nothing when there is none or it cannot
// be read.
std::optional<std::string> ReadMainConfig(const std::string& main_config);

Groups ReadGroups(const std::string& main_config);

// One key of the main configuration file: `key` null removes the section,
// `value` null removes the key. The reason when the write fails.
std::optional<Problem> WriteGroupKey(const std::string& main_config, std::string_view section, const char* key,
                                     const std::string* value);

// One key set to `value` only while it holds `expected` (see
// store::ProfileWriteIf): true when written, false with what it holds in
// `current` when it holds something else, or why the write failed.
std::variant<bool, Problem> WriteGroupKeyIf(const std::string& main_config, std::string_view section, const char* key,
                                            const std::string& expected, const std::string& value, std::string* current);

}  // namespace studio
