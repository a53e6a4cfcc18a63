// Reads: the value as the buffer lets it through, and the fast read that
// finds a section's header without parsing the file.
#include "store/profile_read.h"

#include <cstdint>
#include <cstring>

namespace store {
namespace {

// Bytes of the first `count` characters of `v` that fit into `room` bytes.
std::size_t Fit(std::string_view v, std::size_t count, std::size_t room) {
  std::size_t end = 0;
  for (std::size_t chars = 0; end < v.size() && chars < count; ++chars) {
    const std::size_t n = text::CharSize(v, end);
    if (end + n > room) break;
    end += n;
  }
  return end;
}

std::size_t CountChars(std::string_view v) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < v.size(); i += text::CharSize(v, i)) ++chars;
  return chars;
}

// The value a read returns through a buffer of `buffer_size` bytes: at most
// buffer_size - 1 characters and as many whole characters as fit into
// buffer_size - 1 bytes. A value in matching quotes loses the opening one,
// and its last character goes with the closing one as long as the quoted
// text fitted the buffer; a longer quoted value keeps no closing quote and
// loses nothing else.
text::Text CutValue(std::string_view v, std::size_t buffer_size) {
  if (buffer_size == 0) return text::Text();
  const std::size_t room = buffer_size - 1;
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
    v.remove_prefix(1);
    const std::size_t chars = CountChars(v);
    std::size_t kept = chars < room ? chars : room;
    if (chars <= buffer_size) --kept;
    return text::Text(v.data(), Fit(v, kept, room));
  }
  return text::Text(v.data(), Fit(v, room, room));
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Finds one byte string of two or more bytes (and fewer than 2^32) in others: Horspool's search on
// the pair of bytes at the end of each window, through a hash of the pair.
// Single bytes such as digits are common in a file of group sections, pairs
// of the name much less, so most windows move on by the name's length less
// one, a step that does not wait for the table.
class ByteSearch {
 public:
  explicit ByteSearch(std::string_view needle) : needle_(needle) {
    // For each pair of the needle, where it ends; the rightmost one counts.
    const std::size_t last = needle.size() - 1;
    for (std::uint32_t& e : pair_end_) e = 0;
    for (std::size_t end = 1; end < last; ++end)
      pair_end_[Hash(needle[end - 1], needle[end])] = static_cast<std::uint32_t>(end);
    std::uint32_t& at_last = pair_end_[Hash(needle[last - 1], needle[last])];
    after_mismatch_ = last - at_last;
    at_last = static_cast<std::uint32_t>(last);
  }

  // The first place of the needle in `hay`, or npos.
  std::size_t Find(std::string_view hay) const {
    const std::size_t last = needle_.size() - 1;
    // q: where the needle's last byte would be.
    for (std::size_t q = last; q < hay.size();) {
      const std::size_t end = pair_end_[Hash(hay[q - 1], hay[q])];
      if (end == 0) {
        q += last;
      } else if (end < last) {
        q += last - end;
      } else {
        if (std::memcmp(hay.data() + q - last, needle_.data(), needle_.size()) == 0) return q - last;
        q += after_mismatch_;
      }
    }
    return std::string_view::npos;
  }

 private:
  // 4096 buckets: few pairs of a file share one with the needle's last pair.
  static constexpr std::size_t kBuckets = 4096;
  static std::size_t Hash(char a, char b) {
    return ((static_cast<std::size_t>(static_cast<unsigned char>(a)) << 4) ^ static_cast<unsigned char>(b)) &
           (kBuckets - 1);
  }

  std::string_view needle_;
  std::uint32_t pair_end_[kBuckets];
  std::size_t after_mismatch_ = 1;
};

// The header line around the "[" at `open`, when it is one: its name, and
// the end of its line in any case. A "[" opens a header only when nothing
// but blanks stands before it on its line.
bool HeaderAt(std::string_view text, std::size_t open, std::string_view* name, std::size_t* line_end) {
  std::size_t begin = open;
  while (begin > 0 && IsProfileBlank(text[begin - 1]) && !IsLineBreak(text[begin - 1])) --begin;
  std::size_t end = open;
  while (end < text.size() && !IsLineBreak(text[end])) ++end;
  *line_end = end;
  if (begin > 0 && !IsLineBreak(text[begin - 1])) return false;
  const ProfileLine line = ClassifyLine(text.substr(begin, end - begin), false);
  *name = line.name;
  return line.kind == ProfileLine::Kind::kHeader;
}

// A name without ASCII letters has one spelling only: look for the name
// itself (a group number) and check each place it occurs.
std::size_t FindHeaderBySearch(const ByteSearch& search, std::string_view text, std::string_view name) {
  std::string_view found;
  std::size_t line_end = 0;
  for (std::size_t from = 0;;) {
    const std::size_t found_at = search.Find(text.substr(from));
    if (found_at == std::string_view::npos) return std::string_view::npos;
    const std::size_t at = from + found_at;
    from = at + 1;
    std::size_t open = at;
    while (open > 0 && IsProfileBlank(text[open - 1]) && !IsLineBreak(text[open - 1])) --open;
    if (open == 0 || text[open - 1] != '[') continue;
    if (HeaderAt(text, open - 1, &found, &line_end) && found == name) return line_end;
  }
}

// Visits every "[" that begins a line's text.
std::size_t FindHeaderByVisits(std::string_view text, std::string_view name) {
  std::string_view found;
  std::size_t line_end = 0;
  for (std::size_t from = 0;;) {
    const void* open = std::memchr(text.data() + from, '[', text.size() - from);
    if (open == nullptr) return std::string_view::npos;
    const bool header = HeaderAt(text, static_cast<const char*>(open) - text.data(), &found, &line_end);
    from = line_end;
    if (header && SameProfileName(found, name)) return line_end;
  }
}

// Where the line that opens section `name` (non-empty, without blanks around
// it) ends, or npos. A short name such as a story's root "1" occurs on almost
// every line: visiting the headers is faster for it than looking for it.
std::size_t HeaderLineEnd(std::string_view text, std::string_view name) {
  if (text.empty()) return std::string_view::npos;
  constexpr std::size_t kShortName = 4;
  bool letters = false;
  for (char c : name) letters |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (!letters && name.size() >= kShortName) {
    // Made here, not in FindHeaderBySearch: with its 16 KB table in that
    // function's frame, reads of a group took a fifth longer (same
    // instructions; the frame's place on the stack is what differs).
    const ByteSearch search(name);
    return FindHeaderBySearch(search, text, name);
  }
  return FindHeaderByVisits(text, name);
}

}  // namespace

text::Text ProfileReadResult(const ProfileLayout& layout, const ProfileKeyLine& key, std::size_t buffer_size) {
  if (!key.has_value) return text::Text();
  text::Text value;
  if (!FromFileText(layout.utf8(), key.value, &value)) return text::Text();
  return CutValue(text::View(value), buffer_size);
}

text::Text ReadProfileValue(std::string_view bytes, std::string_view section, std::string_view key,
                            std::size_t buffer_size) {
  if (DetectProfileEncoding(bytes) != ProfileEncoding::kCodePage) {
    const ProfileLayout layout = ParseProfile(bytes);
    const int s = FindProfileSection(layout, section);
    if (s < 0) return text::Text();
    const int k = FindProfileKey(layout, s, key);
    return k < 0 ? text::Text() : ProfileReadResult(layout, layout.sections[s].keys[k], buffer_size);
  }
  section = TrimProfileBlanks(section);
  key = TrimProfileBlanks(key);
  const std::size_t keys_start = section.empty() ? 0 : HeaderLineEnd(bytes, section);
  if (keys_start == std::string_view::npos) return text::Text();

  // The keys up to the next header; the first line of the name decides.
  const std::string_view keys = bytes.substr(keys_start);
  LineCursor cursor(keys);
  LineSpan span;
  while (cursor.Next(&span)) {
    const ProfileLine line = ClassifyLine(keys.substr(span.begin, span.end - span.begin), false);
    if (line.kind == ProfileLine::Kind::kHeader) break;
    if (line.kind == ProfileLine::Kind::kBlank || !SameProfileName(line.name, key)) continue;
    return line.has_value ? CutValue(line.value, buffer_size) : text::Text();
  }
  return text::Text();
}

}  // namespace store
