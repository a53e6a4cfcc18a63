// The story file parsed with the store's own format rules, kept as offsets
// into its bytes.
#include "studio/story_document.h"

#include <algorithm>
#include <iterator>

#include "store/game_names.h"
#include "store/profile_layout.h"
#include "store/profile_lines.h"
#include "studio/path_rules.h"
#include "story/check.h"
#include "term/encoding.h"

namespace studio {
namespace {

std::size_t Offset(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

bool IsComment(const store::ProfileKeyLine& key) { return !key.name.empty() && key.name[0] == ';'; }

char QuoteOf(std::string_view value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) return value[0];
  return 0;
}

}  // namespace

std::vector<Splice> ApplySplices(std::string* text, std::vector<Splice> splices) {
  std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.offset < b.offset; });
  std::vector<Splice> undo;
  std::string out;
  out.reserve(text->size());
  std::size_t from = 0;
  for (Splice& s : splices) {
    out.append(*text, from, s.offset - from);
    undo.push_back({out.size(), s.bytes.size(), text->substr(s.offset, s.length)});
    out += s.bytes;
    from = s.offset + s.length;
  }
  out.append(*text, from, std::string::npos);
  text->swap(out);
  return undo;
}

StoryDocument::StoryDocument(std::string bytes) : bytes_(std::move(bytes)) {
  Parse();
  CheckWritable();
}

namespace {

// The keys the studio edits, as the file spells their names.
struct KeyNames {
  explicit KeyNames(bool utf8) : utf8(utf8) {
    for (auto [gbk, out] :
         {std::pair{store::kTextKey, &text}, {store::kStartKey, &start}, {store::kEndingKey, &ending}})
      if (!utf8 || !term::GbkToUtf8(gbk, out)) *out = gbk;
  }
  bool utf8;
  std::string text, start, ending;
};

// Where the section after `index` begins. The comment and blank lines
// between the last content of section `index` and the next header belong to
// that header: a comment there heads what follows it. Only comment lines
// that follow the content with no blank line between, when a blank line
// comes after them, stay with the section above as a note on it.
std::size_t NextSectionBegins(const store::ProfileLayout& layout, std::size_t index, std::size_t end) {
  if (index + 1 >= layout.sections.size()) return end;
  const store::ProfileSection& owner = layout.sections[index];
  const int header_line = layout.sections[index + 1].line;
  // The comment lines after the section's last other line.
  auto comments = owner.keys.end();
  while (comments != owner.keys.begin() && IsComment(*std::prev(comments))) --comments;
  int line = owner.line;  // of the last line that stays above
  std::size_t begin = owner.span.next;
  if (comments != owner.keys.begin()) {
    line = std::prev(comments)->line;
    begin = std::prev(comments)->span.next;
  }
  const auto lines_between = header_line - line - 1;
  if (lines_between == std::distance(comments, owner.keys.end())) return begin;  // no blank line among them
  for (auto k = comments; k != owner.keys.end() && k->line == line + 1; ++k) {
    line = k->line;
    begin = k->span.next;
  }
  return begin;
}

DocumentKey KeyOf(const store::ProfileLayout& layout, const store::ProfileKeyLine& k, std::size_t offset) {
  DocumentKey key{story::ValueOf(layout, k)};
  key.line_begin = offset + k.span.begin;
  key.line_end = offset + k.span.end;
  key.line_next = offset + k.span.next;
  key.has_value = k.has_value;
  key.value_begin = offset + Offset(layout.text, k.value);
  key.value_end = key.value_begin + k.value.size();
  key.quote = QuoteOf(k.value);
  key.line = k.line;
  return key;
}

// The first key line of each name the studio edits, as a read meets it.
void ReadKeys(const store::ProfileLayout& layout, const store::ProfileSection& s, const KeyNames& names,
              std::size_t offset, DocumentSection* section) {
  for (const store::ProfileKeyLine& k : s.keys) {
    std::optional<DocumentKey>* slot = nullptr;
    if (store::SameNameInFile(k.name, names.text, names.utf8)) slot = &section->text;
    else if (store::SameNameInFile(k.name, names.start, names.utf8)) slot = &section->start;
    else if (store::SameNameInFile(k.name, names.ending, names.utf8)) slot = &section->ending;
    if (slot != nullptr && !slot->has_value()) *slot = KeyOf(layout, k, offset);
  }
}

}  // namespace

void StoryDocument::Parse() {
  const store::ProfileLayout layout = store::ParseProfile(bytes_);
  // Offsets into UTF-16 would need the file decoded and encoded again: such
  // a file is only read (see CheckWritable).
  if (layout.decoded) return;
  utf8_ = layout.encoding == store::ProfileEncoding::kUtf8;
  text_offset_ = store::ByteOrderMark(layout.encoding).size();
  const std::size_t at = text_offset_;  // where the text's offsets lie in the file
  const KeyNames names(utf8_);
  sections_.reserve(layout.sections.size());
  first_.Reserve(layout.sections.size());
  std::size_t previous_end = NextSectionBegins(layout, 0, layout.text.size());
  for (std::size_t i = 1; i < layout.sections.size(); ++i) {
    const store::ProfileSection& s = layout.sections[i];
    DocumentSection section;
    section.name = story::InGbk(layout, s.name);
    section.line = s.line;
    section.name_begin = at + Offset(layout.text, s.name);
    section.name_end = section.name_begin + s.name.size();
    const std::size_t end = NextSectionBegins(layout, i, layout.text.size());
    std::size_t content_end = s.span.next;
    for (const store::ProfileKeyLine& k : s.keys)
      if (k.span.begin < end) content_end = k.span.next;
    // The blank lines up to the next line that is not blank: a comment line
    // or header given to the next section, or the end.
    std::size_t next_line = i + 1 < layout.sections.size() ? layout.sections[i + 1].span.begin : layout.text.size();
    for (const store::ProfileKeyLine& k : s.keys)
      if (k.span.begin >= content_end) {
        next_line = k.span.begin;
        break;
      }
    for (std::size_t p = content_end; p < next_line; p = store::LineAt(layout.text, p).next) ++section.blank_lines_after;
    section.extent_begin = at + previous_end;
    section.extent_end = at + end;
    section.content_end = at + content_end;
    ReadKeys(layout, s, names, at, &section);
    previous_end = end;
    first_.Add(section.name, sections_.size());
    sections_.push_back(std::move(section));
  }
}

const DocumentKey* DocumentSection::Key(std::string_view name) const {
  const std::optional<DocumentKey>* key = nullptr;
  if (store::SameProfileName(name, store::kTextKey)) key = &text;
  else if (store::SameProfileName(name, store::kStartKey)) key = &start;
  else if (store::SameProfileName(name, store::kEndingKey)) key = &ending;
  return key != nullptr && key->has_value() ? &**key : nullptr;
}

const DocumentSection* StoryDocument::Find(std::string_view name) const {
  const std::size_t found = first_.Find(name);
  return found != std::string_view::npos ? &sections_[found] : nullptr;
}

std::vector<const DocumentSection*> StoryDocument::Subtree(std::string_view prefix) const {
  std::vector<const DocumentSection*> out;
  for (const DocumentSection& s : sections_)
    if (IsPathPrefix(prefix, s.name)) out.push_back(&s);
  return out;
}

std::string_view StoryDocument::LineBreakAt(std::size_t offset) const {
  const std::string_view b(bytes_);
  // The break that ends the line before `offset`.
  if (offset > text_offset_ && offset <= b.size()) {
    if (offset >= 2 && b.substr(offset - 2, 2) == "\r\n") return "\r\n";
    if (b[offset - 1] == '\n') return "\n";
    if (b[offset - 1] == '\r') return "\r";
  }
  const std::size_t first = b.find_first_of("\r\n", text_offset_);
  if (first != std::string_view::npos) {
    if (b.substr(first, 2) == "\r\n") return "\r\n";
    return b.substr(first, 1);
  }
  return "\r\n";
}

bool StoryDocument::ToFile(std::string_view gbk, std::string* out) const {
  if (!utf8_) {
    out->assign(gbk);
    return true;
  }
  return term::GbkToUtf8(gbk, out);
}

void StoryDocument::CheckWritable() {
  const store::ProfileEncoding encoding = store::DetectProfileEncoding(bytes_);
  if (encoding == store::ProfileEncoding::kUtf16Le || encoding == store::ProfileEncoding::kUtf16Be) {
    readonly_ = Problem{"file_utf16", {}};
    return;
  }
  std::size_t bad = 0;
  switch (story::DetectEncoding(bytes_, &bad)) {
    case story::FileEncoding::kGbk:
    case story::FileEncoding::kUtf8Bom:
      break;
    case story::FileEncoding::kUtf8:
      readonly_ = Problem{"file_utf8", {}};
      return;
    case story::FileEncoding::kInvalid:
      readonly_ = Problem{"file_not_gbk", {std::to_string(store::ProfileLineOf(bytes_, bad))}};
      return;
  }
  const std::size_t zero = bytes_.find('\0');
  if (zero != std::string::npos) {
    readonly_ = Problem{"file_zero_byte", {std::to_string(store::ProfileLineOf(bytes_, zero))}};
    return;
  }
  for (const DocumentSection& s : sections_) {
    const DocumentSection* first = Find(s.name);
    if (first != &s && first != nullptr) {
      readonly_ = Problem{"file_repeated_section", {term::ShowGbk(s.name), std::to_string(first->line), std::to_string(s.line)}};
      return;
    }
  }
}

}  // namespace studio
