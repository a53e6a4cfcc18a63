// Two maps of nodes walked side by side in path order.
#include "studio/story_diff.h"

namespace studio {

StoryDiff DiffNodes(const StoryNodes& before, const StoryNodes& after) {
  StoryDiff diff;
  auto old = before.begin();
  auto now = after.begin();
  while (old != before.end() || now != after.end()) {
    if (now == after.end() || (old != before.end() && old->first < now->first)) {
      diff.removed.push_back(old++->first);
    } else if (old == before.end() || now->first < old->first) {
      diff.added.push_back(now++->first);
    } else {
      if (old->second.text != now->second.text) diff.changed.push_back(now->first);
      ++old;
      ++now;
    }
  }
  return diff;
}

}  // namespace studio
