// Finding a text in the texts of a story as its author writes them: every
// node's 剧情 (the sections the page shows as nodes: their names begin with
// the root's) and the root's 开始 and 结束, in file order. A hit is plain
// text, matched character by character (never from the second byte of a
// character); a whole-word hit is also bounded on each side by punctuation,
// a blank or an end of its text (story/text_counts.h decides what is
// punctuation), which is how Chinese text sets its words apart. Texts are
// GBK.
#pragma once

#include <string>
#include <vector>

#include "studio/story_document.h"

namespace studio {

struct TextSearch {
  std::string text;  // what to find; an empty one finds nothing
  bool whole_word = false;
};

struct TextHit {
  int number = 0;                // from 1, in file order: how a replace names the hits it takes
  std::string section;           // the node's path as the file spells it
  const char* key = nullptr;     // store::kTextKey, kStartKey or kEndingKey
  int line = 0;                  // of the key
  std::size_t begin = 0, end = 0;  // the match's bytes in the text
  // Up to kContext characters of the text on each side of the match, with
  // "…" where the text goes on.
  std::string before, match, after;
};

constexpr std::size_t kContext = 12;

// Every hit of `search` in `story`, in file order, hits that do not overlap
// from the start of each text on.
std::vector<TextHit> FindText(const StoryDocument& story, const TextSearch& search);

// The name the API and the page give a key of TextHit: "text", "start" or
// "ending".
const char* KeyName(const char* key);

}  // namespace studio
