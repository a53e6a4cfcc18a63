// The story file parsed with the store's own format rules, kept as offsets
// into its bytes.
#include "studio/story_document.h"

#include <algorithm>
#include <map>

#include "store/profile_lines.h"

#include "store/profile_layout.h"
#include "store/profile_read.h"
#include "studio/path_rules.h"
#include "text/text.h"
#include "tools/check.h"
#include "tools/encoding.h"
#include "tools/game_names.h"
#include "tools/story.h"

namespace studio {
namespace {

std::size_t Offset(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

bool IsComment(const store::ProfileKeyLine& key) { return !key.name.empty() && key.name[0] == ';'; }

std::string InGbk(bool utf8, std::string_view v) {
  std::string out;
  if (utf8 && tools::Utf8ToGbk(v, &out)) return out;
  return std::string(v);
}

char QuoteOf(std::string_view value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) return value[0];
  return 0;
}

}  // namespace

int LineNumberAt(std::string_view bytes, std::size_t offset) {
  store::LineCursor cursor(bytes);
  store::LineSpan span;
  while (cursor.Next(&span))
    if (offset < span.next) return cursor.number();
  return cursor.number() + 1;
}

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

void StoryDocument::Parse() {
  const store::ProfileLayout layout = store::ParseProfile(bytes_);
  // Offsets into UTF-16 would need the file decoded and encoded again: such
  // a file is only read (see CheckWritable).
  if (layout.decoded) return;
  utf8_ = layout.encoding == store::ProfileEncoding::kUtf8;
  text_offset_ = store::ByteOrderMark(layout.encoding).size();
  const std::string_view text = layout.text;
  // A section ends where the comment lines right above the next header begin.
  auto first_line_of_next = [&](std::size_t i) -> std::size_t {
    if (i + 1 >= layout.sections.size()) return bytes_.size();
    const store::ProfileSection& owner = layout.sections[i];
    std::size_t begin = text_offset_ + layout.sections[i + 1].span.begin;
    int line = layout.sections[i + 1].line;
    for (auto k = owner.keys.rbegin(); k != owner.keys.rend() && IsComment(*k) && k->line == line - 1; ++k) {
      begin = text_offset_ + k->span.begin;
      line = k->line;
    }
    return begin;
  };
  std::size_t previous_end = first_line_of_next(0);
  for (std::size_t i = 1; i < layout.sections.size(); ++i) {
    const store::ProfileSection& s = layout.sections[i];
    DocumentSection section;
    section.name = InGbk(utf8_, s.name);
    section.line = s.line;
    section.name_begin = text_offset_ + Offset(text, s.name);
    section.name_end = section.name_begin + s.name.size();
    section.extent_begin = previous_end;
    section.extent_end = first_line_of_next(i);
    section.content_end = text_offset_ + s.span.next;
    for (const store::ProfileKeyLine& k : s.keys) {
      if (text_offset_ + k.span.begin >= section.extent_end) break;
      section.content_end = text_offset_ + k.span.next;
    }
    for (std::size_t p = section.content_end - text_offset_; p + text_offset_ < section.extent_end;
         p = store::LineAt(text, p).next)
      ++section.blank_lines_after;
    for (const store::ProfileKeyLine& k : s.keys) {
      std::optional<DocumentKey>* slot = nullptr;
      const std::string name = InGbk(utf8_, k.name);
      if (store::SameProfileName(name, tools::kTextKey)) slot = &section.text;
      else if (store::SameProfileName(name, tools::kStartKey)) slot = &section.start;
      else if (store::SameProfileName(name, tools::kEndingKey)) slot = &section.ending;
      if (slot == nullptr || slot->has_value()) continue;
      DocumentKey key;
      key.line_begin = text_offset_ + k.span.begin;
      key.line_end = text_offset_ + k.span.end;
      key.line_next = text_offset_ + k.span.next;
      key.has_value = k.has_value;
      key.value_begin = text_offset_ + Offset(text, k.value);
      key.value_end = key.value_begin + k.value.size();
      key.quote = QuoteOf(k.value);
      const text::Text whole = store::ProfileReadResult(layout, k, k.value.size() + 1);
      key.value.assign(whole.data(), whole.size());
      key.line = k.line;
      *slot = std::move(key);
    }
    previous_end = section.extent_end;
    sections_.push_back(std::move(section));
  }
}

const DocumentKey* DocumentSection::Key(std::string_view name) const {
  const std::optional<DocumentKey>* key = nullptr;
  if (store::SameProfileName(name, tools::kTextKey)) key = &text;
  else if (store::SameProfileName(name, tools::kStartKey)) key = &start;
  else if (store::SameProfileName(name, tools::kEndingKey)) key = &ending;
  return key != nullptr && key->has_value() ? &**key : nullptr;
}

const DocumentSection* StoryDocument::Find(std::string_view name) const {
  for (const DocumentSection& s : sections_)
    if (store::SameProfileName(s.name, name)) return &s;
  return nullptr;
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
  return tools::GbkToUtf8(gbk, out);
}

void StoryDocument::CheckWritable() {
  const store::ProfileEncoding encoding = store::DetectProfileEncoding(bytes_);
  if (encoding == store::ProfileEncoding::kUtf16Le || encoding == store::ProfileEncoding::kUtf16Be) {
    readonly_ = Problem{"file_utf16", {}};
    return;
  }
  std::size_t bad = 0;
  switch (tools::DetectEncoding(bytes_, &bad)) {
    case tools::FileEncoding::kGbk:
    case tools::FileEncoding::kUtf8Bom:
      break;
    case tools::FileEncoding::kUtf8:
      readonly_ = Problem{"file_utf8", {}};
      return;
    case tools::FileEncoding::kInvalid:
      readonly_ = Problem{"file_not_gbk", {std::to_string(LineNumberAt(bytes_, bad))}};
      return;
  }
  const std::size_t zero = bytes_.find('\0');
  if (zero != std::string::npos) {
    readonly_ = Problem{"file_zero_byte", {std::to_string(LineNumberAt(bytes_, zero))}};
    return;
  }
  std::map<std::string, int> first_line;
  for (const DocumentSection& s : sections_) {
    const auto [at, fresh] = first_line.emplace(tools::NodeKey(s.name), s.line);
    if (!fresh) {
      std::string shown;
      tools::GbkToUtf8(s.name, &shown);
      readonly_ = Problem{"file_repeated_section", {shown, std::to_string(at->second), std::to_string(s.line)}};
      return;
    }
  }
}

}  // namespace studio
