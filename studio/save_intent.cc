// The save record's file:
//   veldrin save 1
//   story <hex>
//   old <digest>
//   move <hex group> <hex from> <hex to>     (one line per group)
//   size <bytes of the new story>
//   (an empty line, then the new story's bytes)
#include "studio/save_intent.h"

namespace studio {
namespace {

constexpr char kMagic[] = "veldrin save 1";

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out.empty() ? "-" : out;
}

bool FromHex(std::string_view hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.empty() || hex.size() % 2 != 0) return false;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
  }
  return true;
}

// The words of one line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  }
  return words;
}

}  // namespace

std::string IntentFile(const SaveIntent& intent) {
  std::string out = std::string(kMagic) + "\nstory " + Hex(intent.story) + "\nold " +
                    (intent.old_digest.empty() ? "-" : intent.old_digest) + "\n";
  for (const SaveIntent::Move& m : intent.moves) out += "move " + Hex(m.group) + " " + Hex(m.from) + " " + Hex(m.to) + "\n";
  out += "size " + std::to_string(intent.new_bytes.size()) + "\n\n";
  return out + intent.new_bytes;
}

std::optional<SaveIntent> ParseIntentFile(std::string_view file) {
  const std::size_t end = file.find("\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view head = file.substr(0, end + 1);
  SaveIntent intent;
  bool magic = false, story = false, sized = false;
  while (!head.empty()) {
    const std::size_t eol = head.find('\n');
    const std::vector<std::string_view> w = Words(head.substr(0, eol));
    head.remove_prefix(eol + 1);
    if (!magic) {
      if (w.size() != 3 || std::string(w[0]) + " " + std::string(w[1]) + " " + std::string(w[2]) != kMagic)
        return std::nullopt;
      magic = true;
    } else if (w.size() == 2 && w[0] == "story") {
      story = FromHex(w[1], &intent.story);
      if (!story) return std::nullopt;
    } else if (w.size() == 2 && w[0] == "old") {
      intent.old_digest = w[1] == "-" ? "" : std::string(w[1]);
    } else if (w.size() == 4 && w[0] == "move") {
      SaveIntent::Move m;
      if (!FromHex(w[1], &m.group) || !FromHex(w[2], &m.from) || !FromHex(w[3], &m.to)) return std::nullopt;
      intent.moves.push_back(std::move(m));
    } else if (w.size() == 2 && w[0] == "size") {
      const std::string_view bytes = file.substr(end + 2);
      sized = std::to_string(bytes.size()) == w[1];
      if (!sized) return std::nullopt;
      intent.new_bytes = std::string(bytes);
    } else {
      return std::nullopt;
    }
  }
  if (!magic || !story || !sized) return std::nullopt;
  return intent;
}

}  // namespace studio
