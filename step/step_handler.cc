// The step handler: pause rule, the group's story and progress, then the node
// of the new path decides between ending, way on and dead end.
#include "step/step_handler.h"

#include "step/host_call.h"
#include "step/step_texts.h"
#include "store/clock.h"
#include "store/game_names.h"
#include "store/store.h"
#include "store/time_stamp.h"

namespace step {
namespace {

constexpr char kTooFast[] =
    "\xC7\xEB\xCF\xC8\xBF\xB4\xC7\xE5\xB5\xB1\xC7\xB0\xBB\xB7\xBE\xB3\xD4\xD9\xD7\xF6\xD1\xA1\xD4\xF1"
    "\xA1\xA3";  // 请先看清当前环境再做选择。
constexpr char kNotPlaying[] =
    "\xB1\xBE\xC8\xBA\xC3\xBB\xD3\xD0\xBF\xAA\xC6\xF4\xB4\xF3\xC3\xB0\xCF\xD5\xA3\xAC\xC7\xEB\xC1\xAA\xCF\xB5"
    "\xC8\xA8\xCF\xDE\xB9\xDC\xC0\xED\xA1\xA3";  // 本群没有开启大冒险，请联系权限管理。
constexpr char kNoSuchNode[] = "\xC4\xE3\xD5\xE2\xCA\xC7\xD1\xA1\xB5\xBD\xC4\xC4\xC0\xEF\xC8\xA5\xC1\xCB\xA1\xA3";  // 你这是选到哪里去了。
// Appended to a path to probe whether the node has a first child.
constexpr char kFirstChoice[] = "1";

// Elapsed seconds below this are refused: a stamp 0 or 1 seconds old is refused and a stamp 2
// seconds old is accepted.
constexpr std::int64_t kPauseSeconds = 2;
// The death notice reaches the group this long before the start text.
constexpr std::int32_t kDeathPauseMs = 1000;

}  // namespace

frame::Result StepHandler(text::Text& choice, const text::Text& type, const text::Text& group) {
  // The choice is stripped in place before it is joined to the path.
  text::Strip(choice);
  // A non-group type gets an empty text as its reply rather than a missing result, and nothing is
  // written.
  if (text::Compare(text::View(type), "2") != 0) return text::Text();

  const text::Text main_path = store::MainConfigPath();
  const std::string_view main = text::View(main_path);
  const std::string_view section = text::View(group);
  const store::TimeValue now = store::CurrentTime();
  // As the tests show, an empty or unreadable stamp passes the pause rule, while a stamp later
  // than now is refused.
  const store::TimeValue last = store::TextToTime(text::View(store::ReadValue(main, section, store::kTimeKey)));
  if (store::ElapsedSeconds(now, last) < kPauseSeconds) return text::Text(kTooFast);

  const text::Text progress = store::ReadValue(main, section, store::kProgressKey);
  if (store::ReadValue(main, section, store::kStoryKey).empty()) return text::Text(kNotPlaying);
  const text::Text story_name = store::ReadValue(main, section, store::kStoryKey);

  // A plain join: progress "1" with choice "1" gives "11", with "11" gives "111", and an empty
  // choice gives the current node again.
  const text::Text new_path = text::Concat({text::View(progress), text::View(choice)});
  const text::Text story_path = store::StoryPath(text::View(story_name));
  const std::string_view story = text::View(story_path);
  // A node whose text is empty counts the same as a missing node.
  if (store::ReadValue(story, text::View(new_path), store::kTextKey).empty()) return text::Text(kNoSuchNode);

  const text::Text node_text = store::ReadValue(story, text::View(new_path), store::kTextKey);
  const text::Text ending = store::ReadValue(story, store::kRootSection, store::kEndingKey);
  // An ending is decided only by equality with the root's ending text, so a node with children
  // still ends the game. The whole group section is deleted, so the next step gets kNotPlaying.
  if (text::Compare(text::View(node_text), text::View(ending)) == 0) {
    store::DeleteSection(main, section);
    return text::Concat({text::View(node_text), kStoryEnded});
  }

  const text::Text first_child = text::Concat({text::View(new_path), kFirstChoice});
  // The way on exists only if the node's child ending in "1" has text; other children do not
  // count, so 112 with only 1122 is a dead end.
  if (!store::ReadValue(story, text::View(first_child), store::kTextKey).empty()) {
    // The time is written before the progress, and only on this path, so a dead end keeps the old
    // stamp.
    store::WriteValue(main, section, store::kTimeKey, text::View(store::TimeToText(store::CurrentTime())));
    store::WriteValue(main, section, store::kProgressKey, text::View(new_path));
    return frame::MissingIfEmpty(node_text);
  }

  // The progress is reset before the host call, so the reset stays even when posting ends in the
  // fatal report.
  store::WriteValue(main, section, store::kProgressKey, store::kRootSection);
  PostGroupMessage(group, text::Concat({text::View(node_text), kDeathNotice}));
  const text::Text start_text = store::ReadValue(story, store::kRootSection, store::kStartKey);
  // The wait follows the post, so the death notice reaches the group ahead of the start text that
  // is returned as the reply.
  store::CurrentClock().Sleep(kDeathPauseMs);
  return frame::MissingIfEmpty(start_text);
}

}  // namespace step
