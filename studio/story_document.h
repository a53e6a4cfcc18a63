// A story file as the studio edits it: its bytes, and where every section and
// key that the plugins read lies in them, so that an edit changes only the
// lines it must and every other byte (comments, blank lines, the order of the
// sections, unknown keys, line ends, the encoding) stays as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/profile_view.h"
#include "studio/problem.h"

namespace studio {

// Bytes of the file at [offset, offset + length) replaced by `bytes`.
struct Splice {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string bytes;
};

// Applies splices that do not overlap (in any order) to `text` and returns
// the splices that undo them.
std::vector<Splice> ApplySplices(std::string* text, std::vector<Splice> splices);

// A key line the plugins read, with its value as a read returns it (value,
// and Read() as the read cuts it). Offsets count from the first byte of the
// file.
struct DocumentKey : story::KeyValue {
  std::size_t line_begin = 0, line_end = 0, line_next = 0;  // the line, its break up to line_next
  bool has_value = false;                                   // the line has "=": the value is
  std::size_t value_begin = 0, value_end = 0;               // [value_begin, value_end)
  char quote = 0;  // the value stands in matching quotes of this kind
  int line = 0;
};

struct DocumentSection {
  std::string name;  // GBK
  int line = 0;      // of the header
  std::size_t name_begin = 0, name_end = 0;
  // Where the section lies, from its first line up to the next section's
  // first line. The comment and blank lines above its header belong to it
  // (deleting the section before leaves them, deleting this one takes them),
  // except comment lines that stick to the content above them with a blank
  // line after them: those stay with the section above. The last section
  // keeps the blank lines at the end of the file.
  std::size_t extent_begin = 0, extent_end = 0;
  // After its last line that is not blank: where a new key line or a new
  // section after it goes. `blank_lines_after`: the blank lines from there
  // to the next line that is not blank (or the end), whichever section they
  // belong to: how the file sets its sections apart.
  std::size_t content_end = 0;
  int blank_lines_after = 0;
  std::optional<DocumentKey> text, start, ending;  // 剧情, 开始, 结束

  // One of those three by its name (GBK), or null.
  const DocumentKey* Key(std::string_view name) const;
};

class StoryDocument {
 public:
  explicit StoryDocument(std::string bytes);

  const std::string& bytes() const { return bytes_; }
  // Why the document may only be read (a repeated section, a file the
  // studio cannot write back byte for byte), or nothing.
  const std::optional<Problem>& readonly() const { return readonly_; }
  // The file's names and values are UTF-8 (it begins with a UTF-8 byte
  // order mark); otherwise GBK.
  bool utf8() const { return utf8_; }

  // The sections in file order; the nameless part before the first header
  // is not among them.
  const std::vector<DocumentSection>& sections() const { return sections_; }
  // The section that a read of `name` (GBK) meets, or null.
  const DocumentSection* Find(std::string_view name) const;
  // The sections whose names begin with the path `prefix`, character by
  // character, letters without regard to case: a node and its subtree.
  std::vector<const DocumentSection*> Subtree(std::string_view prefix) const;

  // The line break that a new line at `offset` gets: the one of the line
  // before it, or the file's first, or CR LF.
  std::string_view LineBreakAt(std::size_t offset) const;
  // Where a new section goes when the file has none to follow.
  std::size_t End() const { return bytes_.size(); }

  // A GBK text as the file holds it (UTF-8 in a UTF-8 file); false when it
  // has no form there.
  bool ToFile(std::string_view gbk, std::string* out) const;

 private:
  void Parse();
  void CheckWritable();

  std::string bytes_;
  bool utf8_ = false;
  std::size_t text_offset_ = 0;  // the byte order mark
  std::vector<DocumentSection> sections_;
  story::FirstSections first_;
  std::optional<Problem> readonly_;
};

}  // namespace studio
