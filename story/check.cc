// The checks, each reporting the line an author has to look at.
#include "story/check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>

#include "store/profile.h"
#include "store/profile_lines.h"
#include "store/story_name.h"
#include "step/step_texts.h"
#include "text/text.h"
#include "term/encoding.h"
#include "store/game_names.h"
#include "story/choice_labels.h"
#include "story/full_width.h"
#include "story/report_messages.h"
#include "story/text_counts.h"

namespace story {
namespace {

// Where `characters` characters after byte `from` end.
std::size_t CharactersEnd(std::string_view gbk, std::size_t from, std::size_t characters) {
  std::size_t end = from;
  for (std::size_t n = 0; end < gbk.size() && n < characters; ++n) end += term::GbkCharSize(gbk, end);
  return end;
}

// A GBK text with what cannot be seen named: the full-width space, the tab
// and the other control characters. Bytes that begin no character show as
// "\xNN" (term::ShowGbk).
std::string Visible(std::string_view gbk, Language language) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t n = term::GbkCharSize(gbk, i);
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (gbk.substr(i, n) == kFullWidthSpace) {
      out += ReportText("full_width_space", language);
    } else if (c == '\t') {
      out += ReportText("tab", language);
    } else if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      out += ReportText("control", language, {code});
    } else {
      out += term::ShowGbk(gbk.substr(i, n));
    }
    i += n;
  }
  return out;
}

class Reporter {
 public:
  Reporter(const std::string& file, Language language, std::vector<Diagnostic>* out)
      : file_(file), language_(language), out_(out) {}

  // The message of `key` in the message table, with its values.
  void Add(int line, const char* key, const std::vector<std::string>& values = {}) const {
    out_->push_back(MakeDiagnostic(file_, line, key, language_, values));
  }

  Language language() const { return language_; }

  // GBK texts as messages show them, what cannot be seen named (Visible).
  std::string Shown(std::string_view gbk) const { return Visible(gbk, language_); }
  std::string Sec(std::string_view gbk) const { return "[" + Shown(gbk) + "]"; }  // a section name, in brackets
  std::string Quoted(std::string_view gbk) const { return "\"" + Shown(gbk) + "\""; }
  // The first `characters` characters, with "…" when the text is longer.
  std::string Opening(std::string_view gbk, std::size_t characters) const {
    const std::size_t end = CharactersEnd(gbk, 0, characters);
    return Shown(gbk.substr(0, end)) + (end < gbk.size() ? "…" : "");
  }

 private:
  const std::string& file_;
  Language language_;
  std::vector<Diagnostic>* out_;
};

std::string Num(std::size_t n) { return std::to_string(n); }


std::size_t FirstHighByte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (text::IsLeadByte(bytes[i])) return i;
  return bytes.size();
}

bool AllAsciiDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The full-width forms that Chinese input methods type where the format
// wants ASCII: a header in 【】 or ［］ and an equals sign "＝". True when `k`
// is such a line (and reported).
bool CheckFullWidthLine(const ProfileKey& k, const Reporter& r) {
  std::string fixed;
  if (!k.has_value && FullWidthHeader(k.name, &fixed)) {
    r.Add(k.line, "W123", {r.Shown(k.name), r.Shown(fixed)});
    return true;
  }
  const std::size_t equals = FindCharacter(k.name, kFullWidthEquals);
  if (equals == std::string_view::npos) return false;
  r.Add(k.line, "W122", {r.Quoted(store::TrimProfileBlanks(std::string_view(k.name).substr(0, equals)))});
  return true;
}

// Repeated sections and keys and values a read cuts: these hold for every
// profile file of the game.
void CheckProfile(const ProfileView& view, const Reporter& r) {
  for (const ProfileSection& s : view.sections) {
    const ProfileSection* seen = view.Find(s.name);
    if (seen == nullptr && !s.name.empty()) continue;  // a name that does not convert, as above
    if (seen == nullptr) {
      // "[]": a read of the empty name never reaches a section.
      r.Add(s.line, "W013", {r.Sec(s.name)});
      continue;
    }
    if (seen != &s) {
      r.Add(s.line, "W010", {r.Sec(s.name), Num(seen->line)});
      continue;
    }
    for (const ProfileKey& k : s.keys) {
      // No read finds a name that does not convert (a UTF-8 file with bytes
      // that are no UTF-8): W001 names the first such byte.
      const ProfileKey* first = view.FindKey(s, k.name);
      if (first != nullptr && first != &k)
        r.Add(k.line, "W011", {r.Quoted(k.name), r.Sec(s.name), Num(first->line)});
    }
  }
  for (const ProfileKey& k : view.before_sections)
    if (!CheckFullWidthLine(k, r)) r.Add(k.line, "W014");
  for (const ProfileSection& s : view.sections)
    for (const ProfileKey& k : s.keys)
      if (k.value.size() >= store::kProfileBufferSize)
        r.Add(k.line, "E012", {Num(k.value.size())});
}

// Keys the plugins never read, and lines that are no key at all (a text
// broken over two lines loses its second half).
void CheckKeys(const ProfileView& view, const Reporter& r,
               const std::function<bool(const ProfileSection&, const ProfileKey&)>& known) {
  for (const ProfileSection& s : view.sections) {
    if (view.Find(s.name) != &s) continue;
    for (const ProfileKey& k : s.keys) {
      if (!k.name.empty() && k.name[0] == ';') continue;
      if (CheckFullWidthLine(k, r)) continue;
      if (!k.has_value)
        r.Add(k.line, "W121");
      else if (known(s, k))
        continue;
      else if (FindCharacter(k.name, kFullWidthSpace) != std::string_view::npos)
        r.Add(k.line, "W124", {r.Quoted(k.name), r.Quoted(WithoutFullWidthSpaces(k.name))});
      else
        r.Add(k.line, "W120", {r.Sec(s.name), r.Quoted(k.name)});
    }
  }
}

// A file saved as UTF-8: `key` advises --fix-encoding, or, where a character
// has no GBK form and the conversion cannot work, names that character.
void AddUtf8Problem(std::string_view bytes, int line, const std::string& key, const Reporter& r) {
  const std::size_t bad = FirstUnconvertible(bytes);
  if (bad == std::string_view::npos)
    r.Add(line, key.c_str());
  else
    r.Add(line, (key + "/unconvertible").c_str(),
          {Num(store::ProfileLineOf(bytes, bad)), ShowUtf8Character(bytes, bad, r.language())});
}

// Encoding problems; true when the rest of the file can be checked.
bool CheckEncoding(std::string_view bytes, const Reporter& r) {
  std::size_t bad = 0;
  switch (DetectEncoding(bytes, &bad)) {
    case FileEncoding::kGbk:
      return true;
    case FileEncoding::kUtf8Bom:
      AddUtf8Problem(bytes, 1, "W001", r);
      return true;
    case FileEncoding::kUtf8:
      AddUtf8Problem(bytes, store::ProfileLineOf(bytes, FirstHighByte(bytes)), "E002", r);
      return false;
    case FileEncoding::kInvalid: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
      r.Add(store::ProfileLineOf(bytes, bad), "E003", {hex});
      return true;
    }
  }
  return true;
}

void CheckUnreached(const Story& story, const StoryNode& node, const Reporter& r) {
  const std::string key = NodeKey(node.path);
  if (key.compare(0, 1, store::kRootSection) != 0) {
    r.Add(node.line, "E111/root", {r.Sec(node.path)});
    return;
  }
  std::string at = store::kRootSection;
  for (const std::string& c : Choices(node.path)) {
    const std::string next = NodeKey(at + c);
    const StoryNode& here = story.nodes.at(NodeKey(at));
    if (here.kind == NodeKind::kDeadEnd) {
      r.Add(node.line, "E112", {r.Sec(node.path), r.Sec(here.path), r.Sec(here.path + "1")});
      return;
    }
    if (here.kind == NodeKind::kEnding) {
      r.Add(node.line, "W113", {r.Sec(node.path), r.Sec(here.path)});
      return;
    }
    const auto found = story.nodes.find(next);
    if (found == story.nodes.end() || !found->second.reached) {
      const std::string rest = node.path.substr(here.path.size());
      if (AllAsciiDigits(rest))
        r.Add(node.line, "E111", {r.Sec(node.path), r.Sec(at + c)});
      else
        r.Add(node.line, "W133", {r.Sec(node.path), r.Sec(here.path), r.Quoted(rest)});
      return;
    }
    at = found->second.path;
  }
}

// A section name with full-width digits or a full-width space, which no
// choice ever reaches; true when reported.
bool CheckFullWidthName(const StoryNode& node, const Reporter& r) {
  bool digits = false;
  const std::string folded = FoldFullWidthDigits(node.path, &digits);
  if (digits) {
    r.Add(node.line, "E114", {r.Sec(node.path), r.Sec(folded)});
    return true;
  }
  if (FindCharacter(node.path, kFullWidthSpace) == std::string_view::npos) return false;
  r.Add(node.line, "E115", {r.Sec(node.path), r.Sec(WithoutFullWidthSpaces(node.path))});
  return true;
}

// Gaps, choice 0 and tenth choices; returns the keys of the tenth choices.
std::set<std::string> CheckNumbering(const Story& story, const Reporter& r) {
  std::set<std::string> tenth;
  for (const auto& [key, node] : story.nodes) {
    std::set<int> digits;
    for (char d = '0'; d <= '9'; ++d)
      if (story.nodes.count(NodeKey(node.path + d)) != 0) digits.insert(d - '0');
    const int top = digits.empty() ? 0 : *digits.rbegin();
    for (int d = 2; d < top; ++d)
      if (digits.count(d) == 0)
        r.Add(node.line, "W130", {r.Sec(node.path), Num(top), Num(d)});
    const auto ten = story.nodes.find(NodeKey(node.path + "10"));
    if (digits.size() >= 9 && digits.count(0) == 0 && ten != story.nodes.end()) {
      tenth.insert(ten->first);
      r.Add(ten->second.line, "W132", {r.Sec(ten->second.path), r.Sec(node.path), r.Sec(node.path + "1")});
    }
  }
  for (const auto& [key, node] : story.nodes) {
    if (node.path.size() < 2 || node.path.back() != '0' || tenth.count(key) != 0) continue;
    const std::string parent = ParentPath(node.path);
    if (story.nodes.count(NodeKey(parent)) == 0) continue;
    const std::string above = ParentPath(parent);
    if (above.empty())
      r.Add(node.line, "W131", {r.Sec(node.path), r.Sec(parent)});
    else
      r.Add(node.line, "W131/two_digits", {r.Sec(node.path), r.Sec(parent), r.Sec(above)});
  }
  return tenth;
}

// The choice labels of one text of the node at `path` (its 剧情, or the
// root's 开始, which `what` names) against the node's children: labels that
// lead nowhere, and, when the text uses labels at all, children it never
// offers, and labels repeated or out of order.
void CheckLabelsOf(const Story& story, const std::string& path, std::string_view text, int line,
                   const std::string& what, const Reporter& r) {
  const std::vector<ChoiceLabel> labels = FindChoiceLabels(text, false);
  if (labels.empty()) return;
  const auto shown = [&](const ChoiceLabel& l) { return r.Shown(text.substr(l.begin, l.end - l.begin)); };
  std::array<int, 10> count{};
  std::vector<const ChoiceLabel*> first;  // the first label of each choice
  std::string order;
  bool ascending = true;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (count[labels[i].choice - '0']++ == 0) first.push_back(&labels[i]);
    ascending = ascending && (i == 0 || labels[i - 1].choice <= labels[i].choice);
    order += shown(labels[i]);
  }
  for (const ChoiceLabel* l : first) {
    // A section without text leads nowhere too, but E110 says so.
    const std::string child = NodeKey(path + l->choice);
    if (story.nodes.count(child) == 0 && story.textless.count(child) == 0)
      r.Add(line, "W150", {what, shown(*l), r.Sec(path + l->choice)});
  }
  for (char d = '0'; d <= '9'; ++d)
    if (count[d - '0'] == 0 && story.nodes.count(NodeKey(path + d)) != 0)
      r.Add(line, "W151", {what, r.Sec(path + d), std::string(u8"【") + d + u8"】"});
  for (const ChoiceLabel* l : first) {
    const int times = count[l->choice - '0'];
    if (times > 1) r.Add(line, "W152", {what, shown(*l), Num(static_cast<std::size_t>(times))});
  }
  if (!ascending) r.Add(line, "N153", {what, order});
}

void CheckLabels(const Story& story, const ProfileView& view, const Reporter& r) {
  for (const auto& [key, node] : story.nodes)
    if (!node.text.empty())
      CheckLabelsOf(story, node.path, node.text, node.text_line,
                    ReportText("node_text", r.language(), {r.Sec(node.path)}), r);
  const ProfileSection* root = view.Find(store::kRootSection);
  const ProfileKey* start = root != nullptr ? view.FindKey(*root, store::kStartKey) : nullptr;
  if (start != nullptr)
    CheckLabelsOf(story, store::kRootSection, story.start, start->line, ReportText("start_text", r.language()), r);
}

// Texts longer than a chat message can safely be, as the group gets them:
// a dead end's with the death notice after it, an ending's with the closing
// line, and the start text, which answers the start and every death.
void CheckMessageLengths(const Story& story, const ProfileView& view, const Reporter& r) {
  const std::string limit = Num(kLongestMessage);
  for (const std::string& key : story.reached) {
    const StoryNode& node = story.nodes.at(key);
    if (node.text.empty()) continue;
    std::string message = node.text;
    const char* row = "W160";
    if (node.kind == NodeKind::kDeadEnd) {
      message += step::kDeathNotice;
      row = "W160/death";
    } else if (node.kind == NodeKind::kEnding) {
      message += step::kStoryEnded;
      row = "W160/ending";
    }
    const std::size_t characters = CharacterCount(message);
    if (characters > kLongestMessage)
      r.Add(node.text_line, row, {ReportText("node_text", r.language(), {r.Sec(node.path)}), Num(characters), limit});
  }
  const ProfileSection* root = view.Find(store::kRootSection);
  const ProfileKey* start = root != nullptr ? view.FindKey(*root, store::kStartKey) : nullptr;
  if (start != nullptr && CharacterCount(story.start) > kLongestMessage)
    r.Add(start->line, "W160", {ReportText("start_text", r.language()), Num(CharacterCount(story.start)), limit});
}

}  // namespace

FileEncoding DetectEncoding(std::string_view bytes, std::size_t* bad_offset) {
  if (term::Utf8MarkSize(bytes) != 0) return FileEncoding::kUtf8Bom;
  if (FirstHighByte(bytes) == bytes.size()) return FileEncoding::kGbk;
  if (term::IsUtf8(bytes)) return FileEncoding::kUtf8;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) continue;
    if (c == 0x80 || c == 0xFF || i + 1 >= bytes.size()) {
      *bad_offset = i;
      return FileEncoding::kInvalid;
    }
    const unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
    if (d < 0x40 || d == 0x7F || d == 0xFF) {
      *bad_offset = i;
      return FileEncoding::kInvalid;
    }
    ++i;
  }
  return FileEncoding::kGbk;
}

bool ConvertUtf8File(std::string_view bytes, std::string* gbk) { return term::Utf8ToGbk(bytes.substr(term::Utf8MarkSize(bytes)), gbk); }

std::size_t FirstUnconvertible(std::string_view bytes) {
  std::string gbk;
  if (ConvertUtf8File(bytes, &gbk)) return std::string_view::npos;
  for (std::size_t i = term::Utf8MarkSize(bytes), n = 0; i < bytes.size(); i += n) {
    n = term::Utf8CharSize(bytes, i);
    if (n == 0 || (n > 1 && !term::Utf8ToGbk(bytes.substr(i, n), &gbk))) return i;
  }
  return std::string_view::npos;
}

std::string ShowUtf8Character(std::string_view bytes, std::size_t offset, Language language) {
  const std::size_t n = term::Utf8CharSize(bytes, offset);
  char code[16];
  if (n == 0) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(bytes[offset]));
    return ReportText("not_utf8", language, {code});
  }
  // The code point, so that a character that shows as nothing is still seen.
  std::uint32_t point = static_cast<unsigned char>(bytes[offset]) & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) point = (point << 6) | (static_cast<unsigned char>(bytes[offset + k]) & 0x3F);
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
  return ReportText("utf8_character", language, {std::string(bytes.substr(offset, n)), code});
}

std::vector<Diagnostic> CheckStory(const std::string& file, std::string_view bytes, Language language,
                                   std::optional<Story>* story_out) {
  std::vector<Diagnostic> out;
  const Reporter r(file, language, &out);
  if (!CheckEncoding(bytes, r)) return out;
  const ProfileView view = ParseProfile(bytes);
  CheckProfile(view, r);
  Story story = BuildStory(view);

  const ProfileSection* root = view.Find(store::kRootSection);
  if (root == nullptr) {
    r.Add(1, "E101");
  } else {
    if (story.start.empty())
      r.Add(root->line, "E102");
    if (story.ending.empty())
      r.Add(root->line, "E103");
  }
  if (!story.ending.empty()) {
    const bool ends = std::any_of(story.nodes.begin(), story.nodes.end(),
                                  [](const auto& n) { return n.second.reached && n.second.kind == NodeKind::kEnding; });
    if (!ends)
      r.Add(view.FindKey(*root, store::kEndingKey)->line, "E104");
    const std::string loose = LooseForm(story.ending);
    for (const auto& [key, node] : story.nodes) {
      if (node.text == story.ending || LooseForm(node.text) != loose) continue;
      // Both texts from a little before where they first differ.
      std::size_t same = 0, characters = 0;
      while (same < node.text.size() && same < story.ending.size()) {
        const std::size_t n = term::GbkCharSize(node.text, same);
        if (n != term::GbkCharSize(story.ending, same) || node.text.compare(same, n, story.ending, same, n) != 0) break;
        same += n;
        ++characters;
      }
      constexpr std::size_t kBefore = 8, kShown = 20;
      const std::size_t from = CharactersEnd(node.text, 0, characters > kBefore ? characters - kBefore : 0);
      const std::string cut = from > 0 ? "…" : "";
      r.Add(node.text_line, "W105",
            {r.Sec(node.path), cut + r.Opening(std::string_view(node.text).substr(from), kShown),
             cut + r.Opening(std::string_view(story.ending).substr(from), kShown)});
    }
  }

  for (const ProfileSection& s : view.sections)
    if (view.Find(s.name) == &s && !SameName(s.name, store::kRootSection) && view.Read(s.name, store::kTextKey).empty())
      r.Add(s.line, "E110", {r.Sec(s.name)});

  CheckKeys(view, r, [](const ProfileSection& s, const ProfileKey& k) {
    if (SameName(k.name, store::kTextKey)) return true;
    return SameName(s.name, store::kRootSection) && (SameName(k.name, store::kStartKey) || SameName(k.name, store::kEndingKey));
  });

  // A tenth choice is reached by typing "10"; its own warning says so.
  const std::set<std::string> tenth = CheckNumbering(story, r);
  for (const auto& [key, node] : story.nodes)
    if (!node.reached && tenth.count(key) == 0 && !CheckFullWidthName(node, r)) CheckUnreached(story, node, r);

  CheckLabels(story, view, r);
  CheckMessageLengths(story, view, r);

  for (const std::string& key : story.reached) {
    const StoryNode& node = story.nodes.at(key);
    if (node.kind == NodeKind::kDeadEnd)
      r.Add(node.text_line, "N140", {r.Sec(node.path), r.Opening(node.text, 20)});
  }
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  *story_out = std::move(story);
  return out;
}

std::vector<Diagnostic> CheckMainConfig(const std::string& file, std::string_view bytes, Language language,
                                        const StoryReader& read_story, ConfigFigures* figures,
                                        const ProgressOf& progress_of) {
  std::vector<Diagnostic> out;
  const Reporter r(file, language, &out);
  if (!CheckEncoding(bytes, r)) return out;
  const ProfileView view = ParseProfile(bytes);
  CheckProfile(view, r);

  const ProfileSection* admin = view.Find(store::kAdminSection);
  if (admin == nullptr)
    r.Add(1, "E201");
  for (const ProfileSection& s : view.sections) {
    if (&s != admin) continue;
    if (s.keys.empty())
      r.Add(s.line, "W202/no_group");
    for (const ProfileKey& k : s.keys) {
      if (view.FindKey(s, k.name) != &k) continue;
      if (figures != nullptr && !k.value.empty() && k.name[0] != ';') ++figures->groups;
      if (k.value.empty()) {
        r.Add(k.line, "W202", {r.Shown(k.name)});
        continue;
      }
      // The members as the start plugin splits the list: by characters, so
      // the second byte of a two-byte character never separates.
      for (const text::Text& member : text::Split(k.Read(), store::kAdminSeparator))
        if (member.empty() || text::View(member).find_first_of(" \t") != std::string_view::npos)
          r.Add(k.line, "W203", {r.Shown(k.name), r.Quoted(text::View(member))});
    }
  }

  CheckKeys(view, r, [admin](const ProfileSection& s, const ProfileKey& k) {
    return &s == admin || SameName(k.name, store::kStoryKey) || SameName(k.name, store::kProgressKey) || SameName(k.name, store::kTimeKey);
  });

  for (const ProfileSection& s : view.sections) {
    if (&s == admin || view.Find(s.name) != &s) continue;
    const ProfileKey* name = view.FindKey(s, store::kStoryKey);
    if (name == nullptr || name->value.empty()) continue;
    if (figures != nullptr) ++figures->playing;
    if (!store::IsSafeStoryName(name->value)) {
      r.Add(name->line, "E205", {r.Shown(s.name), r.Quoted(name->value)});
      continue;
    }
    const std::optional<std::string> bytes_of_story = read_story(name->value);
    if (!bytes_of_story) {
      r.Add(name->line, "E204", {r.Shown(s.name), r.Shown(name->value)});
      continue;
    }
    std::string progress = view.Read(s.name, store::kProgressKey);
    if (progress_of) progress = progress_of(name->value, progress);
    if (progress.empty() || progress == store::kRootSection) continue;
    const ProfileView story = ParseProfile(*bytes_of_story);
    if (story.Read(progress, store::kTextKey).empty())
      r.Add(view.FindKey(s, store::kProgressKey)->line, "E206", {r.Shown(s.name), r.Sec(progress), r.Shown(name->value)});
  }
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}

Diagnostic UnreadableDiagnostic(const std::string& label, const term::InputFile& file, Language language) {
  switch (file.problem) {
    case term::InputProblem::kFolder:
      return MakeDiagnostic(label, 1, "E000/folder", language);
    case term::InputProblem::kMissing:
      return MakeDiagnostic(label, 1, "E000/missing", language);
    case term::InputProblem::kDenied:
      return MakeDiagnostic(label, 1, "E000/denied", language);
    case term::InputProblem::kNone:
    case term::InputProblem::kOther:
      break;
  }
  return MakeDiagnostic(label, 1, "E000", language, {file.reason});
}

bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::kError; });
}

bool HasProblems(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity != Severity::kNote; });
}

}  // namespace story
