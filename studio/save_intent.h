// Records of the studio's operations that change more than one file,
// written before their first write, so that the next start finishes one a
// crash cut short. A save of a story as one intent, recorded before its first write: what the
// story file becomes, and which group's 进度 goes from which path to which.
// A save that a crash interrupts is finished (or found not begun) from this
// record at the next start, so that the story and every group agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studio/path_rules.h"

namespace studio {

struct SaveIntent {
  struct Move {
    std::string group, from, to;  // GBK
  };
  std::string story;         // the story's name, GBK
  std::string old_digest;    // of the file the save replaces; empty when there was none
  std::string new_bytes;     // what the story file becomes
  std::vector<Move> moves;
  // The renames the story's saved routes follow, and the digest of the
  // routes file before they do (empty: no routes to carry); a routes file
  // that no longer has that digest has been carried already.
  PathMoves renames;
  std::string routes_digest;
};

// A story renamed, recorded before its file moves: the groups that played
// it then, whose 进行的游戏 follows.
struct RenameRecord {
  std::string from, to;  // GBK
  std::vector<std::string> groups;
};

std::string RenameFile(const RenameRecord& record);
std::optional<RenameRecord> ParseRenameFile(std::string_view file);

// The record as a file: a few lines of fields (hex, so that any byte of a
// name survives), an empty line, and the new bytes.
std::string IntentFile(const SaveIntent& intent);
// Nothing for a file that is not such a record whole (cut short by a crash,
// say).
std::optional<SaveIntent> ParseIntentFile(std::string_view file);

}  // namespace studio
