// The start handler: the story must exist, the sender must administer the
// group; then the group section is set to the story's root.
#include "start/start_handler.h"

#include "store/game_names.h"
#include "store/store.h"

namespace start {
namespace {

constexpr char kNotInGroup[] = "\xC7\xEB\xD4\xDA\xC8\xBA\xC0\xEF\xCA\xB9\xD3\xC3\xB1\xBE\xB9\xA6\xC4\xDC";  // 请在群里使用本功能
constexpr char kYourGame[] = "\xC4\xE3\xD1\xA1\xD4\xF1\xB5\xC4\xD3\xCE\xCF\xB7";                          // 你选择的游戏
constexpr char kNotConfigured[] = "\xC3\xBB\xD3\xD0\xC5\xE4\xD6\xC3\xA1\xA3";                             // 没有配置。
constexpr char kNoPermission[] =
    "\xC4\xE3\xB5\xC4\xC8\xBA\xC3\xBB\xD3\xD0\xD3\xCE\xCF\xB7\xC8\xA8\xCF\xDE\xA1\xA3";  // 你的群没有游戏权限。
constexpr char kNotAdministrator[] =
    "\xC4\xE3\xB2\xBB\xCA\xC7\xB9\xDC\xC0\xED\xA3\xAC\xCE\xDE\xBF\xAA\xC6\xF4\xD3\xCE\xCF\xB7\xC8\xA8\xCF\xDE"
    "\xA1\xA3";  // 你不是管理，无开启游戏权限。

}  // namespace

frame::Result StartHandler(text::Text& message, const text::Text& type, const text::Text& group,
                           const text::Text& sender) {
  // The caller's message is stripped in place, and story_name is a view into it, so the message
  // must stay unchanged while the name is used for the path, the reply and the stored value.
  text::Strip(message);
  const std::string_view story_name = text::View(message);
  // Only a type of exactly "2" passes; the type is not stripped, so "2 " or an empty type gets
  // kNotInGroup.
  if (text::Compare(text::View(type), "2") != 0) return text::Text(kNotInGroup);

  // The story is checked before any rights, so a group with no administrator entry still gets the
  // not-configured reply for a story with no start text. A missing file, section or key reads as
  // empty, as does an empty start text.
  const text::Text story_path = store::StoryPath(story_name);
  // The reply echoes the stripped name as given, even when it is empty or holds path characters.
  if (store::ReadValue(text::View(story_path), store::kRootSection, store::kStartKey).empty())
    return text::Concat({kYourGame, story_name, kNotConfigured});

  const text::Text main_path = store::MainConfigPath();
  // An entry that is present but empty, such as "200=", counts the same as no entry.
  if (store::ReadValue(text::View(main_path), store::kAdminSection, text::View(group)).empty())
    return text::Text(kNoPermission);

  // Each member is compared as a whole text: in the list "111|222", the sender "11" does not match
  // "111", and an empty sender matches no member.
  const text::Text administrators = store::ReadValue(text::View(main_path), store::kAdminSection, text::View(group));
  bool is_administrator = false;
  for (const text::Text& member : text::Split(text::View(administrators), store::kAdminSeparator))
    if (text::Compare(text::View(member), text::View(sender)) == 0) is_administrator = true;
  if (!is_administrator) return text::Text(kNotAdministrator);

  // The story name is written before the progress, and the progress is set to the root section's
  // name, so a restart always begins at the root. The time key is left as it was.
  store::WriteValue(text::View(main_path), text::View(group), store::kStoryKey, story_name);
  store::WriteValue(text::View(main_path), text::View(group), store::kProgressKey, store::kRootSection);
  // The start text is read again from the story file after the writes rather than kept from the
  // check above.
  return frame::MissingIfEmpty(store::ReadValue(text::View(story_path), store::kRootSection, store::kStartKey));
}

}  // namespace start
