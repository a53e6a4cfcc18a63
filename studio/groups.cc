// The main configuration file read with the checker's view of the profile
// rules, and written through the store.
#include "studio/groups.h"

#include "store/game_names.h"
#include "store/profile.h"
#include "studio/story_folder.h"
#include "term/system_message.h"
#include "term/encoding.h"
#include "story/profile_view.h"

namespace studio {
namespace {

// Copies the view's bytes into the store's text type, so GBK names and values reach the store byte
// for byte.
text::Text T(std::string_view v) { return text::Text(v.data(), v.size()); }

}  // namespace

// The store's error is dropped here: a missing file and one that cannot be read both give nothing,
// and the caller cannot tell them apart.
std::optional<std::string> ReadMainConfig(const std::string& main_config) {
  bool exists = false;
  text::Text bytes;
  store::SystemError error;
  if (!store::ProfileFileBytes(T(main_config), &exists, &bytes, &error) || !exists) return std::nullopt;
  return std::string(bytes.data(), bytes.size());
}

// With no readable file the result stays empty and config_exists stays false; otherwise each
// listed admin key and each section in play becomes one entry with its line in the file.
Groups ReadGroups(const std::string& main_config) {
  Groups groups;
  const std::optional<std::string> bytes = ReadMainConfig(main_config);
  if (!bytes) return groups;
  groups.config_exists = true;
  const story::ProfileView view = story::ParseProfile(*bytes);
  const story::ProfileSection* admin = view.Find(store::kAdminSection);
  // Only admin keys that have a value and are the one FindKey returns for their name are listed,
  // so of two keys with one name just that one counts.
  if (admin != nullptr)
    for (const story::ProfileKey& k : admin->keys)
      if (k.has_value && view.FindKey(*admin, k.name) == &k)
        groups.admins.push_back({k.name, std::string(k.Read()), k.line});
  for (const story::ProfileSection& s : view.sections) {
    // The admin section is skipped, and so is any repeat of a section name that Find does not
    // return, so a repeated group is listed once, as the section Find gives.
    if (&s == admin || view.Find(s.name) != &s) continue;
    const std::string story = view.Read(s.name, store::kStoryKey);
    // A section whose story key is missing or empty is not in play and is left out.
    if (story.empty()) continue;
    groups.playing.push_back(
        {s.name, story, view.Read(s.name, store::kProgressKey), view.Read(s.name, store::kTimeKey), s.line});
  }
  return groups;
}

namespace {

Problem WriteFailed(const std::string& main_config, const store::SystemError& error) {
  return {"write_failed", {term::Utf8FromArgument(main_config), error.call, term::SystemMessage(error.code)}};
}

}  // namespace

std::optional<Problem> WriteGroupKey(const std::string& main_config, std::string_view section, const char* key,
                                     const std::string* value) {
  const text::Text file = T(main_config), name = T(section);
  const text::Text key_text = key != nullptr ? T(key) : text::Text();
  const text::Text value_text = value != nullptr ? T(*value) : text::Text();
  store::SystemError error;
  // A null key or value goes on to the store as null, not as empty text, which is what removes the
  // section or the key.
  if (store::ProfileWriteReporting(file, name, key != nullptr ? &key_text : nullptr,
                                   value != nullptr ? &value_text : nullptr, &error))
    return std::nullopt;
  return WriteFailed(main_config, error);
}

std::variant<bool, Problem> WriteGroupKeyIf(const std::string& main_config, std::string_view section, const char* key,
                                            const std::string& expected, const std::string& value, std::string* current) {
  text::Text now;
  store::SystemError error;
  // Only on kDiffers is the file's present value copied into `current`, which must then point
  // somewhere; the other outcomes leave it untouched.
  switch (store::ProfileWriteIf(T(main_config), T(section), T(key), T(expected), T(value), &now, &error)) {
    case store::WriteIf::kWritten:
      return true;
    case store::WriteIf::kDiffers:
      current->assign(now.data(), now.size());
      return false;
    case store::WriteIf::kFailed:
      break;
  }
  return WriteFailed(main_config, error);
}

}  // namespace studio
