// The fields of the studio's own record files (the save records and the
// drafts): a line of words, each word a byte string in hex so that any byte
// of a name or a path survives, and the moves of groups as such words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studio/path_rules.h"

namespace studio {

// Bytes as lower-case hex, "-" for none.
std::string HexField(std::string_view bytes);
// The bytes of a HexField; false for a word that is none.
bool FromHexField(std::string_view hex, std::string* out);

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line);

// One edit's rules as one word ("from:to:whole" joined by ","), and back.
std::string RulesField(const PathRules& rules);
std::optional<PathRules> RulesFromField(std::string_view word);

}  // namespace studio
