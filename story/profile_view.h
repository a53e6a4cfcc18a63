// The game files as the plugins' profile reads see them, for the checker:
// every section and key in file order with its line number, and which
// occurrence a read sees. Built on the store's own format rules, as the
// studio's story document is; the pieces both views take from a store
// layout are here too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/profile_layout.h"
#include "store/profile_read.h"
#include "term/encoding.h"

namespace story {

// A name or a value of `layout` as GBK: converted when the layout's text is
// UTF-8. One without a GBK form comes back as it is, with `converted` false.
inline std::string InGbk(const store::ProfileLayout& layout, std::string_view text, bool* converted = nullptr) {
  if (converted != nullptr) *converted = true;
  if (!layout.utf8()) return std::string(text);
  std::string out;
  if (term::Utf8ToGbk(text, &out)) return out;
  if (converted != nullptr) *converted = false;
  return std::string(text);
}

// A key's value as the plugins' profile read returns it.
struct KeyValue {
  std::string value;  // GBK, as a read returns it, but never cut
  bool cut = false;   // a read returns less: the value is longer than its buffer
  std::string read;   // when cut: what a read returns (at most 10239 bytes)

  std::string_view Read() const { return cut ? std::string_view(read) : std::string_view(value); }
};

// The value of a key line of `layout`. Only a value of the read's size or
// longer is read a second time, as the read cuts it.
KeyValue ValueOf(const store::ProfileLayout& layout, const store::ProfileKeyLine& key);

// Which section a read of a name meets: the first of that name, names
// compared as the profile routines compare them (store::ProfileNameKey).
class FirstSections {
 public:
  void Reserve(std::size_t sections) { first_.reserve(sections); }
  // Section number `index` is named `name` (GBK). A read of the empty name
  // never meets a section: it is left out.
  void Add(std::string_view name, std::size_t index) {
    if (!name.empty()) first_.emplace(store::ProfileNameKey(name), index);
  }
  // The number of the first section named `name`, or npos.
  std::size_t Find(std::string_view name) const {
    const auto found = first_.find(store::ProfileNameKey(name));
    return found != first_.end() ? found->second : std::string_view::npos;
  }

 private:
  std::unordered_map<std::string, std::size_t> first_;  // by store::ProfileNameKey
};

struct ProfileKey : KeyValue {
  std::string name;        // GBK, without the blanks around it
  bool has_value = false;  // false for a line without "="
  int line = 0;            // from 1
};

struct ProfileSection {
  std::string name;  // GBK, without the brackets and blanks
  int line = 0;
  int index = 0;  // in the store's layout
  std::vector<ProfileKey> keys;
};

class ProfileView {
 public:
  // The sections after the first header; keys before it are never read.
  std::vector<ProfileSection> sections;
  // Lines before the first section header that are not comments.
  std::vector<ProfileKey> before_sections;

  // The section a read of `name` sees, or null.
  const ProfileSection* Find(std::string_view name) const;
  // The key of `section` a read of `key` sees, or null.
  const ProfileKey* FindKey(const ProfileSection& section, std::string_view key) const;
  // The value a read returns (at most 10239 bytes): empty when the section
  // or the key is missing.
  std::string Read(std::string_view section, std::string_view key) const;

 private:
  friend ProfileView ParseProfile(std::string_view bytes);
  std::shared_ptr<const std::string> bytes_;
  std::shared_ptr<const store::ProfileLayout> layout_;
  FirstSections first_;
};

ProfileView ParseProfile(std::string_view bytes);

// Names compare without regard to ASCII letter case, like the profile read.
bool SameName(std::string_view a, std::string_view b);

}  // namespace story
