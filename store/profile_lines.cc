// Line breaks, blanks, and the header and key lines of the profile format.
#include "store/profile_lines.h"

#include <cstring>

#include "text/text.h"

namespace store {
namespace {

std::string_view TrimRight(std::string_view v) {
  while (!v.empty() && IsProfileBlank(v.back())) v.remove_suffix(1);
  return v;
}

std::string_view TrimLeft(std::string_view v) {
  while (!v.empty() && IsProfileBlank(v.front())) v.remove_prefix(1);
  return v;
}

// Names and values end at a zero byte.
std::string_view CutAtZero(std::string_view v) { return v.substr(0, v.find('\0')); }

// Bytes of the character that begins at `i` (a lead byte at the very end
// stands alone).
// Position of the last "]" that is a character of its own, or npos.
std::size_t LastCloseBracket(std::string_view line) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); i += text::CharSize(line, i))
    if (line[i] == ']') found = i;
  return found;
}

// Without the blanks at the end, where a blank that is the second byte of a
// character stays: a header name must never end in half a character, or its
// rewritten line "[name]" would lose its "]" to that character.
std::string_view TrimRightByCharacters(std::string_view v) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < v.size();) {
    const std::size_t n = text::CharSize(v, i);
    if (n == 2 || !IsProfileBlank(v[i])) end = i + n;
    i += n;
  }
  return v.substr(0, end);
}

// `line` is trimmed and not empty. One pass finds the last "]" byte and
// whether the line holds two-byte characters or zero bytes; only a line with
// two-byte characters in code page 936 needs the walk by characters, since
// elsewhere (and in UTF-8, where no byte of a longer character is an ASCII
// byte) every "]" and every blank is a character of its own.
bool HeaderName(std::string_view line, bool utf8, std::string_view* name) {
  if (line[0] != '[') return false;
  unsigned char any = 0, least = 0xFF;
  for (char c : line) {
    const unsigned char b = static_cast<unsigned char>(c);
    any |= b;
    least = b < least ? b : least;
  }
  const bool by_characters = text::IsLeadByte(static_cast<char>(any)) && !utf8;
  const std::size_t close = by_characters ? LastCloseBracket(line) : line.rfind(']');
  if (close == std::string_view::npos) return false;
  const std::string_view inner = line.substr(1, close - 1);
  *name = TrimLeft(by_characters ? TrimRightByCharacters(inner) : TrimRight(inner));
  if (least == 0) *name = CutAtZero(*name);
  return true;
}

}  // namespace

std::string_view TrimProfileBlanks(std::string_view v) { return TrimLeft(TrimRight(v)); }

LineSpan LineAt(std::string_view text, std::size_t begin) {
  LineSpan line;
  line.begin = begin;
  const char* const p = text.data() + begin;
  const std::size_t rest = text.size() - begin;
  const void* lf = std::memchr(p, '\n', rest);
  const std::size_t before_lf = lf ? static_cast<const char*>(lf) - p : rest;
  const void* cr = std::memchr(p, '\r', before_lf);
  std::size_t pos = begin + (cr ? static_cast<const char*>(cr) - p : before_lf);
  line.end = pos;
  if (pos < text.size()) {
    // CR LF is one line break; any other CR or LF is one of its own.
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    ++pos;
  }
  line.next = pos;
  return line;
}

bool LineCursor::Next(LineSpan* line) {
  if (pos_ >= text_.size()) return false;
  *line = LineAt(text_, pos_);
  pos_ = line->next;
  ++number_;
  return true;
}

int ProfileLineOf(std::string_view text, std::size_t offset) {
  LineCursor cursor(text);
  LineSpan span;
  while (cursor.Next(&span))
    if (offset < span.next) return cursor.number();
  return cursor.number() > 0 ? cursor.number() : 1;
}

ProfileLine ClassifyLine(std::string_view raw, bool utf8) {
  ProfileLine line;
  const std::string_view t = TrimProfileBlanks(raw);
  if (t.empty()) return line;
  if (HeaderName(t, utf8, &line.name)) {
    line.kind = ProfileLine::Kind::kHeader;
    return line;
  }
  line.kind = ProfileLine::Kind::kKey;
  // "=" is never the second byte of a two-byte character, so the first one
  // is the separator.
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    line.name = CutAtZero(t);
  } else {
    line.name = CutAtZero(TrimRight(t.substr(0, eq)));
    line.value = CutAtZero(TrimLeft(t.substr(eq + 1)));
    line.has_value = true;
  }
  return line;
}

bool IsPlainForm(std::string_view raw, const ProfileLine& line) {
  const char* const end = raw.data() + raw.size();
  switch (line.kind) {
    case ProfileLine::Kind::kBlank:
      return false;
    case ProfileLine::Kind::kHeader:
      return line.name.data() == raw.data() + 1 && line.name.data() + line.name.size() + 1 == end;
    case ProfileLine::Kind::kKey:
      break;
  }
  if (line.name.data() != raw.data()) return false;
  if (!line.has_value) return line.name.size() == raw.size();
  return line.value.data() == line.name.data() + line.name.size() + 1 && line.value.data() + line.value.size() == end;
}

}  // namespace store
