// The save record's file:
//   veldrin save 1
//   story <hex>
//   old <digest>
//   move <hex group> <hex from> <hex to>     (one line per group)
//   routes <digest of the routes file>        (when its routes follow)
//   renames <rules>                           (one line per edit)
//   size <bytes of the new story>
//   (an empty line, then the new story's bytes)
#include "studio/save_intent.h"

#include "studio/record_fields.h"

namespace studio {
namespace {

// The first header line; ParseIntentFile splits it into words and rejoins them with single spaces
// before comparing, so it must stay exactly three words with one space between each.
constexpr char kMagic[] = "veldrin save 1";
// The rename record's first line, which ParseRenameFile compares as a whole line rather than word
// by word.
constexpr char kRenameMagic[] = "veldrin rename 1";

}  // namespace

// Fields are written in a fixed order and end with the size line and an empty line. An empty old
// digest is written as "-" so that the old line always has two words. Rename lines are written
// only under a non-empty routes digest, so renames without a digest do not reach the record.
std::string IntentFile(const SaveIntent& intent) {
  std::string out = std::string(kMagic) + "\nstory " + HexField(intent.story) + "\nold " +
                    (intent.old_digest.empty() ? "-" : intent.old_digest) + "\n";
  for (const SaveIntent::Move& m : intent.moves) out += "move " + HexField(m.group) + " " + HexField(m.from) + " " + HexField(m.to) + "\n";
  if (!intent.routes_digest.empty()) {
    out += "routes " + intent.routes_digest + "\n";
    for (const PathRules& rules : intent.renames) out += "renames " + RulesField(rules) + "\n";
  }
  // The size is the byte count of new_bytes in decimal. The parser compares it as text with
  // everything after the first empty line, so a record cut off inside its body does not parse.
  out += "size " + std::to_string(intent.new_bytes.size()) + "\n\n";
  return out + intent.new_bytes;
}

// The header is everything up to the first "\n\n". After the magic line, the other lines may come
// in any order. A repeated story, old, routes or size line overwrites the earlier one, while move
// and renames lines add up. Any line of an unknown shape refuses the whole record.
std::optional<SaveIntent> ParseIntentFile(std::string_view file) {
  const std::size_t end = file.find("\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  // The header keeps its last newline, so every header line ends in '\n' and the find below always
  // succeeds.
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
      story = FromHexField(w[1], &intent.story);
      if (!story) return std::nullopt;
    } else if (w.size() == 2 && w[0] == "old") {
      // "-" turns back into the empty digest that IntentFile wrote as "-".
      intent.old_digest = w[1] == "-" ? "" : std::string(w[1]);
    } else if (w.size() == 4 && w[0] == "move") {
      SaveIntent::Move m;
      if (!FromHexField(w[1], &m.group) || !FromHexField(w[2], &m.from) || !FromHexField(w[3], &m.to)) return std::nullopt;
      intent.moves.push_back(std::move(m));
    } else if (w.size() == 2 && w[0] == "routes") {
      intent.routes_digest = std::string(w[1]);
    } else if (w.size() == 2 && w[0] == "renames") {
      const std::optional<PathRules> rules = RulesFromField(w[1]);
      if (!rules) return std::nullopt;
      intent.renames.push_back(*rules);
    } else if (w.size() == 2 && w[0] == "size") {
      // The body is measured from the whole file, not from the header. For example, a record
      // written with "size 5" whose body was cut to 3 bytes is refused here.
      const std::string_view bytes = file.substr(end + 2);
      sized = std::to_string(bytes.size()) == w[1];
      if (!sized) return std::nullopt;
      intent.new_bytes = std::string(bytes);
    } else {
      return std::nullopt;
    }
  }
  // Magic, story and size lines are required. Old, move, routes and renames lines are optional.
  if (!magic || !story || !sized) return std::nullopt;
  return intent;
}

// The closing "end" line lets ParseRenameFile tell a whole record from one a crash cut short.
std::string RenameFile(const RenameRecord& record) {
  std::string out = std::string(kRenameMagic) + "\nfrom " + HexField(record.from) + "\nto " + HexField(record.to) + "\n";
  for (const std::string& g : record.groups) out += "group " + HexField(g) + "\n";
  return out + "end\n";
}

// Reads line by line up to the "end" line and ignores anything after it. A line without a newline
// before "end" refuses the record. The header line must come first, and from, to and end are all
// required.
std::optional<RenameRecord> ParseRenameFile(std::string_view file) {
  RenameRecord record;
  bool magic = false, from = false, to = false, end = false;
  while (!file.empty() && !end) {
    const std::size_t eol = file.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = file.substr(0, eol);
    file.remove_prefix(eol + 1);
    const std::vector<std::string_view> w = Words(line);
    if (!magic) {
      if (line != kRenameMagic) return std::nullopt;
      magic = true;
    } else if (w.size() == 2 && w[0] == "from") {
      // A bad hex value leaves the flag false, which refuses the record at the end unless a later
      // line of the same name parses.
      from = FromHexField(w[1], &record.from);
    } else if (w.size() == 2 && w[0] == "to") {
      to = FromHexField(w[1], &record.to);
    } else if (w.size() == 2 && w[0] == "group") {
      std::string group;
      if (!FromHexField(w[1], &group)) return std::nullopt;
      record.groups.push_back(std::move(group));
    } else if (line == "end") {
      end = true;
    } else {
      return std::nullopt;
    }
  }
  if (!from || !to || !end) return std::nullopt;
  return record;
}

}  // namespace studio
