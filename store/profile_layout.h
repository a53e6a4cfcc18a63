// A profile file parsed into its sections and keys, in file order, with the
// place and the line number of every header and key line, and the rules of
// which occurrence a read or a write uses. The native profile routines, the
// story checker and the story document all go through it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/profile_encoding.h"
#include "store/profile_lines.h"
#include "text/text.h"

namespace store {

// One key line (see ClassifyLine); `line` counts from 1.
struct ProfileKeyLine {
  std::string_view name;
  std::string_view value;
  bool has_value = false;
  int line = 0;
  LineSpan span;
};

// A section: its header's name and line (0 and an empty span for the
// nameless part before the first header) and its key lines in file order.
struct ProfileSection {
  std::string_view name;
  int line = 0;
  LineSpan span;
  std::vector<ProfileKeyLine> keys;
};

// A whole file. sections[0] is always the nameless part before the first
// header (often without keys). Names, values and spans refer to `text`: the
// file's bytes after its byte order mark, which the caller keeps alive, or
// for UTF-16 the file turned into UTF-8 in `decoded`. UTF-16 that does not
// convert gives a layout without sections beyond sections[0] and without
// keys: reads see nothing in it, and writes leave it alone.
struct ProfileLayout {
  ProfileEncoding encoding = ProfileEncoding::kCodePage;
  std::unique_ptr<text::Text> decoded;  // UTF-16 files: their text as UTF-8
  std::string_view text;
  std::vector<ProfileSection> sections;

  // Names and values are UTF-8, not code page 936.
  bool utf8() const { return encoding != ProfileEncoding::kCodePage; }
};

ProfileLayout ParseProfile(std::string_view bytes);

// True when two code-page-936 names are the same name for the profile
// routines: letters compare without regard to case.
bool SameProfileName(std::string_view a, std::string_view b);

// A code-page-936 name with its ASCII letters (characters of one byte) in
// lower case: two names are the same name exactly when their keys are equal.
std::string ProfileNameKey(std::string_view name);

// The same for two names of a file's text (UTF-8 when `utf8`).
bool SameNameInFile(std::string_view a, std::string_view b, bool utf8);

// The index of the section that reads and writes of `section` (code page
// 936) use: the first of that name, after blanks around it are removed; or
// -1. A later section of the same name is never seen.
int FindProfileSection(const ProfileLayout& layout, std::string_view section);

// The index of the key line that reads and writes of `key` use in section
// `index`: the first of that name; or -1.
int FindProfileKey(const ProfileLayout& layout, int index, std::string_view key);

}  // namespace store
