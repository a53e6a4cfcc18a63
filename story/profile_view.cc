// The store's parse of a profile file, with names and values as GBK texts.
#include "story/profile_view.h"

#include "store/profile.h"
#include "store/profile_lines.h"

namespace story {
namespace {

// Turns profile bytes into a ProfileView. The store parses the view's own copy of the bytes into a
// layout, and the view keeps both in shared pointers. Each section and key line is copied with its
// name in GBK and its value as a read returns it. Lookups then go through FirstSections and the
// store's key search.
std::string Own(const text::Text& t) { return std::string(t.data(), t.size()); }

ProfileKey KeyOf(const store::ProfileLayout& layout, const store::ProfileKeyLine& k) {
  return {ValueOf(layout, k), InGbk(layout, k.name), k.has_value, k.line};
}

}  // namespace

KeyValue ValueOf(const store::ProfileLayout& layout, const store::ProfileKeyLine& key) {
  KeyValue v;
  v.value = Own(store::ProfileReadResult(layout, key, key.value.size() + 1));
  // Only a first read of at least kProfileBufferSize - 1 bytes can have been cut; a shorter value
  // is whole and is not read again.
  if (v.value.size() >= store::kProfileBufferSize - 1) {
    const text::Text read = store::ProfileReadResult(layout, key, store::kProfileBufferSize);
    // The buffer-sized read is what a plugin gets; it is kept for Read() only when its length
    // differs from the full value.
    v.cut = read.size() != v.value.size();
    if (v.cut) v.read = Own(read);
  }
  return v;
}

bool SameName(std::string_view a, std::string_view b) { return store::SameProfileName(a, b); }

const ProfileSection* ProfileView::Find(std::string_view name) const {
  const std::size_t found = first_.Find(store::TrimProfileBlanks(name));
  return found != std::string_view::npos ? &sections[found] : nullptr;
}

const ProfileKey* ProfileView::FindKey(const ProfileSection& section, std::string_view key) const {
  // The found index is used directly on keys, which hold the layout section's key lines in the
  // same order.
  const int index = store::FindProfileKey(*layout_, section.index, key);
  return index >= 0 ? &section.keys[static_cast<std::size_t>(index)] : nullptr;
}

std::string ProfileView::Read(std::string_view section, std::string_view key) const {
  const ProfileSection* s = Find(section);
  const ProfileKey* k = s != nullptr ? FindKey(*s, key) : nullptr;
  return k != nullptr ? std::string(k->Read()) : std::string();
}

ProfileView ParseProfile(std::string_view bytes) {
  ProfileView view;
  view.bytes_ = std::make_shared<const std::string>(bytes);
  view.layout_ = std::make_shared<const store::ProfileLayout>(store::ParseProfile(*view.bytes_));
  const store::ProfileLayout& layout = *view.layout_;
  for (const store::ProfileKeyLine& k : layout.sections[0].keys)
    if (k.name.empty() || k.name[0] != ';') view.before_sections.push_back(KeyOf(layout, k));
  view.first_.Reserve(layout.sections.size());
  for (std::size_t i = 1; i < layout.sections.size(); ++i) {
    const store::ProfileSection& s = layout.sections[i];
    ProfileSection section;
    // A read never meets a name that does not convert to GBK, nor "[]": a
    // read of the empty name meets the part before the first header.
    bool named = true;
    section.name = InGbk(layout, s.name, &named);
    // Only names that converted are registered, and emplace keeps the first index for a repeated
    // name, which is the section a read meets.
    if (named) view.first_.Add(section.name, view.sections.size());
    section.line = s.line;
    section.index = static_cast<int>(i);
    for (const store::ProfileKeyLine& k : s.keys) section.keys.push_back(KeyOf(layout, k));
    view.sections.push_back(std::move(section));
  }
  return view;
}

}  // namespace story
