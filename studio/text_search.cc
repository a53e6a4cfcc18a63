// The hits of a text in the texts of a story.
#include "studio/text_search.h"

#include <algorithm>

#include "store/game_names.h"
#include "store/profile_layout.h"
#include "story/text_counts.h"
#include "term/encoding.h"

namespace studio {
namespace {

// Kept as bytes so that it joins the GBK context strings directly.
constexpr char kEllipsis[] = "\xA1\xAD";  // …

// The byte where each character of `text` begins, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  // Character c begins at byte starts[c]. The extra entry at the end bounds the last character,
  // and lets lower_bound find a match that ends at the text's end.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += term::GbkCharSize(text, i)) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

// The hits of `search` in one text, numbered on from `hits`.
void FindIn(const DocumentSection& section, const DocumentKey& key, const char* key_name, const TextSearch& search,
            std::vector<TextHit>* hits) {
  const std::string_view text = key.value;
  const std::vector<std::size_t> starts = CharacterStarts(text);
  const std::size_t characters = starts.size() - 1;
  const std::size_t n = search.text.size();
  // Only character starts are tried, so a match never begins on a second byte. Example: starts {0,
  // 2, 3, 5} and a two-byte search at character 1 (byte 2) end at byte 4. lower_bound lands on 5,
  // not 4, so a match ending inside the last character is refused.
  for (std::size_t c = 0; c < characters;) {
    const std::size_t at = starts[c];
    const bool found = at + n <= text.size() && text.compare(at, n, search.text) == 0;
    // The match must end where a character ends.
    const auto end = found ? std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(c), starts.end(), at + n)
                           : starts.end();
    // For a whole word, the character just before the match and the byte just after it must each
    // be punctuation or a blank, and an end of the text counts as a bound.
    if (!found || end == starts.end() || *end != at + n ||
        (search.whole_word && ((c > 0 && !story::IsPunctuationOrBlankAt(text, starts[c - 1])) ||
                               (at + n < text.size() && !story::IsPunctuationOrBlankAt(text, at + n))))) {
      ++c;
      continue;
    }
    const std::size_t last = static_cast<std::size_t>(end - starts.begin());  // the character after the match
    TextHit hit;
    hit.number = static_cast<int>(hits->size()) + 1;
    hit.section = section.name;
    hit.key = key_name;
    hit.line = key.line;
    hit.begin = at;
    hit.end = at + n;
    // Context counts characters, not bytes. In a text of 40 characters, a hit at character 20
    // whose next character is 22 shows characters 8 to 33, with an ellipsis on both sides.
    const std::size_t from = c > kContext ? c - kContext : 0;
    const std::size_t to = std::min(characters, last + kContext);
    hit.before = (from > 0 ? kEllipsis : "") + std::string(text.substr(starts[from], at - starts[from]));
    hit.match = search.text;
    hit.after = std::string(text.substr(at + n, starts[to] - at - n)) + (to < characters ? kEllipsis : "");
    hits->push_back(std::move(hit));
    // Searching resumes after the match, so hits never overlap.
    c = last;
  }
}

}  // namespace

std::vector<TextHit> FindText(const StoryDocument& story, const TextSearch& search) {
  std::vector<TextHit> hits;
  if (search.text.empty()) return hits;
  for (const DocumentSection& s : story.sections()) {
    // Only sections whose name starts with the root's first byte are searched. Only the section
    // Find returns for a name is searched, so a name that appears twice is searched once.
    if (s.name.empty() || s.name[0] != store::kRootSection[0] || story.Find(s.name) != &s) continue;
    const bool root = store::SameProfileName(s.name, store::kRootSection);
    std::vector<std::pair<const DocumentKey*, const char*>> keys;
    if (s.text && s.text->has_value) keys.emplace_back(&*s.text, store::kTextKey);
    if (root && s.start && s.start->has_value) keys.emplace_back(&*s.start, store::kStartKey);
    if (root && s.ending && s.ending->has_value) keys.emplace_back(&*s.ending, store::kEndingKey);
    // Sorting by line keeps the numbering in file order, whatever order the keys were pushed in.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first->line < b.first->line; });
    for (const auto& [key, name] : keys) FindIn(s, *key, name, search, &hits);
  }
  return hits;
}

const char* KeyName(const char* key) {
  if (std::string_view(key) == store::kStartKey) return "start";
  if (std::string_view(key) == store::kEndingKey) return "ending";
  return "text";
}

}  // namespace studio
