// Parsing a profile file into sections and keys, and finding names in it.
#include "store/profile_layout.h"

namespace store {
namespace {

// True when `file_name`, a name of the file's text, is `name` (code page 936).
bool IsNamed(const ProfileLayout& layout, std::string_view file_name, std::string_view name) {
  // In a code-page layout the names compare directly; in a UTF-8 or UTF-16 layout the file's name
  // is first converted to code page 936, and a name that fails to convert matches nothing.
  if (!layout.utf8()) return SameProfileName(file_name, name);
  text::Text converted;
  return FromFileText(true, file_name, &converted) && SameProfileName(text::View(converted), name);
}

}  // namespace

ProfileLayout ParseProfile(std::string_view bytes) {
  ProfileLayout layout;
  // sections[0] is added first, so the nameless part before any header exists even for an empty
  // file or an early return below.
  layout.sections.emplace_back();
  layout.encoding = DetectProfileEncoding(bytes);
  if (layout.encoding == ProfileEncoding::kUtf16Le || layout.encoding == ProfileEncoding::kUtf16Be)
    layout.decoded = std::make_unique<text::Text>();
  if (!ProfileLinesText(bytes, layout.encoding, layout.decoded.get(), &layout.text)) return layout;
  const bool utf8 = layout.utf8();
  LineCursor cursor(layout.text);
  LineSpan span;
  while (cursor.Next(&span)) {
    const ProfileLine line = ClassifyLine(layout.text.substr(span.begin, span.end - span.begin), utf8);
    switch (line.kind) {
      case ProfileLine::Kind::kBlank:
        break;
      case ProfileLine::Kind::kHeader:
        // Key lines always join the last section pushed, so keys above the first header land in
        // sections[0].
        layout.sections.push_back({line.name, cursor.number(), span, {}});
        break;
      case ProfileLine::Kind::kKey:
        layout.sections.back().keys.push_back({line.name, line.value, line.has_value, cursor.number(), span});
        break;
    }
  }
  return layout;
}

bool SameProfileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // A lead byte that ends the name stands alone; otherwise both bytes of a two-byte character
    // must match exactly, so a trail byte never has its case folded. "Ab" and "aB" match.
    if (!text::IsLeadByte(a[i]) || i + 1 == a.size()) {
      if (text::FoldAscii(a[i]) != text::FoldAscii(b[i])) return false;
      ++i;
    } else {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
    }
  }
  return true;
}

std::string ProfileNameKey(std::string_view name) {
  std::string key(name);
  // The step skips each trail byte, so only single-byte characters are folded, as SameProfileName
  // compares them.
  for (std::size_t i = 0; i < key.size(); i += text::IsLeadByte(key[i]) && i + 1 < key.size() ? 2 : 1)
    key[i] = text::FoldAscii(key[i]);
  return key;
}

bool SameNameInFile(std::string_view a, std::string_view b, bool utf8) {
  if (!utf8) return SameProfileName(a, b);
  // In UTF-8 every byte below 0x80 is a character of its own.
  return text::EqualsIgnoringAsciiCase(a, b);
}

int FindProfileSection(const ProfileLayout& layout, std::string_view section) {
  // In a code-page file, a blank or empty section name matches sections[0], whose name is empty,
  // before any "[]" header.
  section = TrimProfileBlanks(section);
  for (std::size_t i = 0; i < layout.sections.size(); ++i)
    if (IsNamed(layout, layout.sections[i].name, section)) return static_cast<int>(i);
  return -1;
}

int FindProfileKey(const ProfileLayout& layout, int index, std::string_view key) {
  key = TrimProfileBlanks(key);
  // `index` must be a valid section index; -1 is not checked here.
  const std::vector<ProfileKeyLine>& keys = layout.sections[static_cast<std::size_t>(index)].keys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (IsNamed(layout, keys[i].name, key)) return static_cast<int>(i);
  return -1;
}

}  // namespace store
