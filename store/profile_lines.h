// The lines of a profile file and what each one is: the one definition of a
// header line and of a key line that every reader and writer of the format
// uses (the layout, the fast read, the rewrite, the story document).
//
// Bytes, never characters: a line is the bytes between two line breaks, in
// code page 936 or, in a file with a byte order mark, in UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace store {

// The blanks that the routines remove around names and values: the ASCII
// control blanks, DOS end-of-file and the space.
inline bool IsProfileBlank(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x09 && b <= 0x0D) || b == 0x1A || b == 0x20;
}
std::string_view TrimProfileBlanks(std::string_view v);

// Where one line lies in a text, as offsets from its first byte: its bytes
// are [begin, end), its line break [end, next). The last line may have no
// line break (end == next).
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The line of `text` that begins at `begin`.
LineSpan LineAt(std::string_view text, std::size_t begin);

// Walks a text line by line. CR LF ends a line, and so does a CR or an LF of
// its own, so `number` is the line an editor shows (from 1). A text that ends
// with a line break has no empty last line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line, false at the end of the text.
  bool Next(LineSpan* line);
  // The number of the line that Next gave last.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// A line as the profile routines take it.
//  - Blank: nothing but blanks. The routines skip it.
//  - Header: after the blanks, "[" and, somewhere later as a character of its
//    own, "]"; the name is what lies between "[" and the last "]", without
//    the blanks around it and cut at a zero byte. In code page 936 a blank
//    that is the second byte of a character stays at the end of the name.
//  - Key: every other line, comments too. The name is what lies before the
//    first "=" (the whole line when there is none: a key without a value,
//    which reads as missing), the value what follows it; both without the
//    blanks around them and cut at a zero byte.
struct ProfileLine {
  enum class Kind { kBlank, kHeader, kKey };
  Kind kind = Kind::kBlank;
  std::string_view name;
  std::string_view value;
  bool has_value = false;  // a key line with "="
};

// `line`: the bytes of one line without its line break; the views of the
// result point into it. `utf8`: the file is UTF-8, where no byte of a longer
// character is ever an ASCII byte.
ProfileLine ClassifyLine(std::string_view line, bool utf8);

// True when a rewrite would write `line` (classified from `raw`) just as it
// stands: "[name]", "name=value" or "name", nothing around them.
bool IsPlainForm(std::string_view raw, const ProfileLine& line);

}  // namespace store
