// Which characters of a text changed between two versions: a diff of two
// GBK texts by characters (a byte of 0x80 or more and the byte after it are
// one character, as text::CharSize walks them), never by bytes, so that no
// piece ever holds half of a two-byte character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace studio {

struct TextPiece {
  enum Kind : char { kSame = '=', kDeleted = '-', kInserted = '+' };
  Kind kind;
  std::string text;  // GBK, whole characters
};

// The pieces that turn `before` into `after`: the characters both keep, and
// between them what went and what came, the deleted piece before the
// inserted one; no two pieces kept are adjacent, and none is empty.
// The fewest characters deleted and inserted (Myers' algorithm), up to
// kMostEditsShown of them; a pair of texts further apart is shown as their
// common beginning and end with everything between them replaced. Kept
// characters between two changes, fewer than each change deletes or
// inserts, are shown as part of one change: a rewritten text reads as
// rewritten, not as scattered characters that happen to agree.
std::vector<TextPiece> DiffText(std::string_view before, std::string_view after);

constexpr int kMostEditsShown = 1000;

}  // namespace studio
