// The tree operations as splices of the story file's bytes.
#include "studio/story_edits.h"

#include <algorithm>
#include <map>

#include "store/game_names.h"
#include "store/profile_layout.h"
#include "store/profile_lines.h"
#include "story/check.h"
#include "story/choice_labels.h"
#include "story/story.h"
#include "term/encoding.h"
#include "text/text.h"

namespace studio {
namespace {

std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

Problem NoNode(std::string_view path) { return {"no_such_node", {Shown(path)}}; }

bool IsRoot(std::string_view path) { return path == store::kRootSection; }

// The last character of a path: the choice that leads to the node.
std::string LastChoice(std::string_view path) {
  const std::string parent = story::ParentPath(path);
  return std::string(path.substr(parent.size()));
}

std::optional<Problem> CheckText(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return Problem{"text_line_break", {}};
  if (text.find('\0') != std::string_view::npos) return Problem{"text_zero_byte", {}};
  if (text.size() > kLongestText) return Problem{"text_too_long", {std::to_string(text.size())}};
  return std::nullopt;
}

// A choice 1–9 at the end of `path`, under an existing node.
std::optional<Problem> CheckNewPlace(const StoryDocument& story, std::string_view path) {
  const std::string parent = story::ParentPath(path);
  if (parent.empty()) return Problem{"not_a_path", {Shown(path)}};
  const std::string choice = LastChoice(path);
  if (choice == "0") return Problem{"choice_zero", {Shown(path)}};
  if (choice.size() != 1 || choice[0] < '1' || choice[0] > '9') return Problem{"choice_not_digit", {Shown(path)}};
  if (story.Find(parent) == nullptr) return Problem{"target_parent_missing", {Shown(path), Shown(parent)}};
  return std::nullopt;
}

// The value as the file must hold it so that a read gives `text` back:
// quoted when a read would take its blanks or its quotes away, and in the
// quotes a key had before when it had them.
std::string StoredValue(std::string_view text, char had_quote) {
  const bool blank_end = !text.empty() && (store::IsProfileBlank(text.front()) || store::IsProfileBlank(text.back()));
  const bool quoted = text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0];
  if (!blank_end && !quoted && had_quote == 0) return std::string(text);
  const char q = had_quote != 0 ? had_quote : '"';
  return q + std::string(text) + q;
}

// Lines of a new block, each ended with `br`.
std::string Lines(std::initializer_list<std::string> lines, std::string_view br) {
  std::string out;
  for (const std::string& l : lines) out += l + std::string(br);
  return out;
}

// A line break first when `offset` ends a file whose last line has none.
std::string BreakBefore(const StoryDocument& story, std::size_t offset) {
  const std::string& b = story.bytes();
  if (offset == b.size() && !b.empty() && b.back() != '\n' && b.back() != '\r') return std::string(story.LineBreakAt(offset));
  return {};
}

// Sets key `key` (GBK) of `section` to `text`, adding the key after the
// section's content when it has none.
EditResult SetKey(const StoryDocument& story, const DocumentSection& section, const std::optional<DocumentKey>& key,
                  const char* key_name, std::string_view text) {
  if (auto problem = CheckText(text)) return *problem;
  std::string value, name;
  if (!story.ToFile(StoredValue(text, key && key->has_value ? key->quote : 0), &value) ||
      !story.ToFile(key_name, &name))
    return Problem{"text_not_gbk", {Shown(text)}};
  Edit edit;
  edit.expect.push_back({section.name, key_name, std::string(text)});
  if (key && key->has_value) {
    if (key->value == text) return edit;
    edit.splices.push_back({key->value_begin, key->value_end - key->value_begin, value});
  } else if (key) {
    edit.splices.push_back({key->line_begin, key->line_end - key->line_begin, name + "=" + value});
  } else {
    const std::size_t at = section.content_end;
    edit.splices.push_back({at, 0, BreakBefore(story, at) + Lines({name + "=" + value}, story.LineBreakAt(at))});
  }
  return edit;
}

// The number of blank lines this file puts between sections.
int SectionGap(const StoryDocument& story) {
  const auto& sections = story.sections();
  for (std::size_t i = 0; i + 1 < sections.size(); ++i)
    if (sections[i].blank_lines_after > 0) return sections[i].blank_lines_after;
  return 0;
}

// Where a new section goes after `anchor`'s subtree: after the last of its
// sections in the file.
std::size_t AfterSubtree(const StoryDocument& story, std::string_view anchor) {
  std::size_t at = story.End();
  std::size_t last_begin = 0;
  for (const DocumentSection* s : story.Subtree(anchor))
    if (s->extent_begin >= last_begin) {
      last_begin = s->extent_begin;
      at = s->content_end;
    }
  return at;
}

// A new section with its "剧情" at `at`, set apart as this file sets its
// sections apart.
Splice NewSection(const StoryDocument& story, std::size_t at, std::string_view path, std::string_view text) {
  const std::string_view br = story.LineBreakAt(at);
  std::string name, value, key;
  story.ToFile(path, &name);
  story.ToFile(StoredValue(text, 0), &value);
  story.ToFile(store::kTextKey, &key);
  std::string block = BreakBefore(story, at);
  for (int i = SectionGap(story); i > 0; --i) block += br;
  block += Lines({"[" + name + "]", key + "=" + value}, br);
  return {at, 0, block};
}

// Renames every section of `from`'s subtree to begin with `to`.
void Rename(const StoryDocument& story, std::string_view from, std::string_view to, Edit* edit) {
  for (const DocumentSection* s : story.Subtree(from)) {
    std::string name;
    story.ToFile(std::string(to) + s->name.substr(from.size()), &name);
    edit->splices.push_back({s->name_begin, s->name_end - s->name_begin, name});
  }
  edit->groups.push_back({std::string(from), std::string(to), false});
}

// The lowest choice 1–9 under `path` that names no section.
std::optional<std::string> FreeChild(const StoryDocument& story, std::string_view path) {
  for (char d = '1'; d <= '9'; ++d) {
    const std::string child = std::string(path) + d;
    if (story.Subtree(child).empty()) return child;
  }
  return std::nullopt;
}

// The choices of one parent that an edit renumbers: old digit to new.
using Renumbering = std::map<char, char>;

bool IsDigit(std::string_view choice) { return choice.size() == 1 && choice[0] >= '0' && choice[0] <= '9'; }

// `text` with the digit of each label that `renumbering` maps written anew;
// [*first, *last) gets the bytes that changed (first == last: none).
std::string Relabelled(std::string_view text, bool utf8, const Renumbering& renumbering, std::size_t* first,
                       std::size_t* last) {
  std::string out(text);  // a digit keeps its width, so every label keeps its place
  *first = *last = 0;
  for (const story::ChoiceLabel& label : story::FindChoiceLabels(text, utf8)) {
    const auto to = renumbering.find(label.choice);
    if (to == renumbering.end() || to->second == label.choice) continue;
    out.replace(label.digit_begin, label.digit_end - label.digit_begin,
                story::LabelDigit(to->second, label.full_width, utf8));
    if (*first == *last) *first = label.digit_begin;
    *last = label.digit_end;
  }
  return out;
}

// The labels of `key` (a text of `section`, named `key_name`) renumbered:
// the splice of its changed digits and what a read gives afterwards; false
// when none changes.
bool RelabelKey(const StoryDocument& story, const DocumentSection& section, const std::optional<DocumentKey>& key,
                const char* key_name, const Renumbering& renumbering, Edit* edit) {
  if (!key || !key->has_value) return false;
  const std::string_view raw =
      std::string_view(story.bytes()).substr(key->value_begin, key->value_end - key->value_begin);
  // A text of a UTF-8 file that does not convert reads back as its bytes,
  // where no label is seen: it is left as it is.
  std::string gbk;
  if (story.utf8() && !term::Utf8ToGbk(raw, &gbk)) return false;
  std::size_t first = 0, last = 0, unused = 0;
  const std::string relabelled = Relabelled(raw, story.utf8(), renumbering, &first, &last);
  if (first == last) return false;
  edit->splices.push_back({key->value_begin + first, last - first, relabelled.substr(first, last - first)});
  edit->expect.push_back({section.name, key_name, Relabelled(key->value, false, renumbering, &unused, &unused)});
  return true;
}

// The lines of `piece`, bytes of `source`, each ended with `br` and in the
// encoding of `story`, without the blank lines it begins with; false (and
// the first character without a form in `problem`) when one has none.
bool CopiedLines(const StoryDocument& source, const StoryDocument& story, std::string_view piece, std::string_view br,
                 std::string* out, Problem* problem) {
  store::LineCursor cursor(piece);
  store::LineSpan span;
  bool begun = false;
  while (cursor.Next(&span)) {
    const std::string_view line = piece.substr(span.begin, span.end - span.begin);
    begun = begun || store::ClassifyLine(line, source.utf8()).kind != store::ProfileLine::Kind::kBlank;
    if (!begun) continue;
    std::string converted(line);
    if (source.utf8() && !story.utf8()) {
      if (!term::Utf8ToGbk(line, &converted)) {
        const std::size_t bad = story::FirstUnconvertible(line);
        *problem = {"text_not_gbk", {std::string(line.substr(bad, std::max<std::size_t>(term::Utf8CharSize(line, bad), 1)))}};
        return false;
      }
    } else if (!source.utf8() && story.utf8() && !story.ToFile(line, &converted)) {
      *problem = {"text_not_gbk", {Shown(line)}};
      return false;
    }
    *out += converted + std::string(br);
  }
  return true;
}

// The new text of a key with the hits among `hits` that lie in it replaced.
std::string ReplacedText(std::string_view text, const std::vector<const TextHit*>& hits, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  for (const TextHit* hit : hits) {
    out.append(text, from, hit->begin - from);
    out += with;
    from = hit->end;
  }
  out.append(text, from, std::string_view::npos);
  return out;
}

}  // namespace

EditResult SetText(const StoryDocument& story, std::string_view path, std::string_view text) {
  const DocumentSection* section = story.Find(path);
  if (section == nullptr) return NoNode(path);
  return SetKey(story, *section, section->text, store::kTextKey, text);
}

EditResult SetStart(const StoryDocument& story, std::string_view text) {
  const DocumentSection* root = story.Find(store::kRootSection);
  if (root == nullptr) return NoNode(store::kRootSection);
  return SetKey(story, *root, root->start, store::kStartKey, text);
}

EditResult SetEnding(const StoryDocument& story, std::string_view text) {
  const DocumentSection* root = story.Find(store::kRootSection);
  if (root == nullptr) return NoNode(store::kRootSection);
  return SetKey(story, *root, root->ending, store::kEndingKey, text);
}

EditResult AddChild(const StoryDocument& story, std::string_view path, std::string_view text) {
  if (story.Find(path) == nullptr) return NoNode(path);
  if (auto problem = CheckText(text)) return *problem;
  const std::optional<std::string> child = FreeChild(story, path);
  if (!child) return Problem{"tenth_child", {Shown(path)}};
  std::string value;
  if (!story.ToFile(StoredValue(text, 0), &value)) return Problem{"text_not_gbk", {Shown(text)}};
  Edit edit;
  edit.splices.push_back(NewSection(story, AfterSubtree(story, path), *child, text));
  edit.result_path = *child;
  edit.expect.push_back({*child, store::kTextKey, std::string(text)});
  return edit;
}

EditResult Delete(const StoryDocument& story, std::string_view path) {
  if (IsRoot(path)) return Problem{"root", {}};
  if (story.Find(path) == nullptr) return NoNode(path);
  std::vector<const DocumentSection*> doomed = story.Subtree(path);
  std::sort(doomed.begin(), doomed.end(),
            [](const DocumentSection* a, const DocumentSection* b) { return a->extent_begin < b->extent_begin; });
  // Each section goes with the blank and comment lines above it (its
  // extent), so that adding a node and deleting it again leaves the file as
  // it was, at its end too, and a comment that heads the next section stays.
  Edit edit;
  for (const DocumentSection* s : doomed) {
    if (!edit.splices.empty() && edit.splices.back().offset + edit.splices.back().length == s->extent_begin)
      edit.splices.back().length += s->extent_end - s->extent_begin;
    else
      edit.splices.push_back({s->extent_begin, s->extent_end - s->extent_begin, ""});
  }
  edit.groups.push_back({std::string(path), store::kRootSection, true});
  return edit;
}

EditResult Move(const StoryDocument& story, std::string_view from, std::string_view to) {
  if (IsRoot(from)) return Problem{"root", {}};
  if (story.Find(from) == nullptr) return NoNode(from);
  if (store::SameProfileName(from, to)) return Problem{"same_place", {Shown(to)}};
  if (IsPathPrefix(from, to)) return Problem{"into_own_subtree", {Shown(from), Shown(to)}};
  if (!story.Subtree(to).empty()) return Problem{"target_exists", {Shown(to)}};
  if (auto problem = CheckNewPlace(story, to)) return *problem;
  Edit edit;
  Rename(story, from, to, &edit);
  edit.result_path = std::string(to);
  return edit;
}

EditResult Copy(const StoryDocument& story, std::string_view from, std::string_view to, const StoryDocument& source) {
  const bool same = &source == &story;
  if (!same && source.readonly()) return *source.readonly();
  if (IsRoot(from)) return Problem{"root", {}};
  if (source.Find(from) == nullptr) return NoNode(from);
  if (same && store::SameProfileName(from, to)) return Problem{"same_place", {Shown(to)}};
  if (same && IsPathPrefix(from, to)) return Problem{"into_own_subtree", {Shown(from), Shown(to)}};
  if (!story.Subtree(to).empty()) return Problem{"target_exists", {Shown(to)}};
  if (auto problem = CheckNewPlace(story, to)) return *problem;
  const std::size_t at = AfterSubtree(story, story::ParentPath(to));
  const std::string_view br = story.LineBreakAt(at);
  std::string block = BreakBefore(story, at);
  Edit edit;
  const std::string_view bytes = source.bytes();
  for (const DocumentSection* s : source.Subtree(from)) {
    const std::string name = std::string(to) + s->name.substr(from.size());
    std::string header;
    source.ToFile(name, &header);
    const std::string piece = std::string(bytes.substr(s->extent_begin, s->name_begin - s->extent_begin)) + header +
                              std::string(bytes.substr(s->name_end, s->content_end - s->name_end));
    for (int i = SectionGap(story); i > 0; --i) block += br;
    Problem problem;
    if (!CopiedLines(source, story, piece, br, &block, &problem)) return problem;
    if (s->text && s->text->has_value) edit.expect.push_back({name, store::kTextKey, s->text->value});
  }
  edit.splices.push_back({at, 0, block});
  edit.result_path = std::string(to);
  return edit;
}

EditResult Replace(const StoryDocument& story, const TextSearch& search, std::string_view with,
                   const std::vector<int>& numbers) {
  if (search.text.empty()) return Problem{"empty_search", {}};
  if (auto problem = CheckText(with)) return *problem;
  const std::vector<TextHit> hits = FindText(story, search);
  if (hits.empty()) return Problem{"text_not_found", {Shown(search.text)}};
  std::vector<bool> chosen(hits.size(), numbers.empty());
  for (int n : numbers) {
    if (n < 1 || static_cast<std::size_t>(n) > hits.size())
      return Problem{"no_such_hit", {std::to_string(n), std::to_string(hits.size())}};
    chosen[static_cast<std::size_t>(n - 1)] = true;
  }
  // The chosen hits by the text they lie in, in file order.
  std::vector<std::pair<const TextHit*, std::vector<const TextHit*>>> texts;
  Edit edit;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (!chosen[i]) continue;
    const TextHit& hit = hits[i];
    if (texts.empty() || texts.back().first->section != hit.section || texts.back().first->key != hit.key)
      texts.push_back({&hit, {}});
    texts.back().second.push_back(&hit);
    edit.replaced.push_back(hit);
  }
  for (const auto& [first, in_text] : texts) {
    const DocumentSection& section = *story.Find(first->section);
    const std::string_view name = first->key;
    const std::optional<DocumentKey>& key = name == store::kStartKey    ? section.start
                                            : name == store::kEndingKey ? section.ending
                                                                        : section.text;
    const std::string text = ReplacedText(key->value, in_text, with);
    if (text.size() > kLongestText)
      return Problem{"replaced_too_long", {Shown(first->section), Shown(first->key), std::to_string(text.size())}};
    EditResult set = SetKey(story, section, key, first->key, text);
    if (const Problem* p = std::get_if<Problem>(&set)) return *p;
    Edit& one = std::get<Edit>(set);
    edit.splices.insert(edit.splices.end(), one.splices.begin(), one.splices.end());
    edit.expect.insert(edit.expect.end(), one.expect.begin(), one.expect.end());
  }
  return edit;
}

EditResult Swap(const StoryDocument& story, std::string_view a, std::string_view b) {
  if (IsRoot(a) || IsRoot(b)) return Problem{"root", {}};
  if (story.Find(a) == nullptr) return NoNode(a);
  if (story.Find(b) == nullptr) return NoNode(b);
  if (IsPathPrefix(a, b) || IsPathPrefix(b, a)) return Problem{"nested", {Shown(a), Shown(b)}};
  Edit edit;
  Rename(story, a, b, &edit);
  Rename(story, b, a, &edit);
  edit.result_path = std::string(b);
  return edit;
}

EditResult Insert(const StoryDocument& story, std::string_view path, const std::optional<std::string>& text) {
  if (auto problem = CheckNewPlace(story, path)) return *problem;
  if (text)
    if (auto problem = CheckText(*text)) return *problem;
  const std::string parent = story::ParentPath(path);
  const char first = LastChoice(path)[0];
  Edit edit;
  // A free place needs no room; a taken one moves up with every later sibling.
  if (!story.Subtree(path).empty()) {
    if (!story.Subtree(parent + '9').empty()) return Problem{"tenth_child", {Shown(parent)}};
    for (char d = '8'; d >= first; --d)
      if (!story.Subtree(parent + d).empty()) Rename(story, parent + d, parent + static_cast<char>(d + 1), &edit);
  }
  if (text) {
    std::string value;
    if (!story.ToFile(StoredValue(*text, 0), &value)) return Problem{"text_not_gbk", {Shown(*text)}};
    // After the choice before it, or right after the parent's own lines.
    const std::string before = parent + static_cast<char>(first - 1);
    const std::size_t at = first > '1' && !story.Subtree(before).empty() ? AfterSubtree(story, before)
                                                                         : story.Find(parent)->content_end;
    edit.splices.push_back(NewSection(story, at, path, *text));
    edit.expect.push_back({std::string(path), store::kTextKey, *text});
    edit.result_path = std::string(path);
  }
  return edit;
}

std::vector<char> Gaps(const std::function<bool(char)>& taken) {
  char top = 0;
  for (char d = '9'; d >= '2' && top == 0; --d)
    if (taken(d)) top = d;
  std::vector<char> gaps;
  for (char d = '1'; d < top; ++d)
    if (!taken(d)) gaps.push_back(d);
  return gaps;
}

EditResult CloseGap(const StoryDocument& story, std::string_view path) {
  if (auto problem = CheckNewPlace(story, path)) return *problem;
  const std::string parent = story::ParentPath(path);
  const char gap = LastChoice(path)[0];
  const auto taken = [&](char d) { return !story.Subtree(parent + d).empty(); };
  const std::vector<char> gaps = Gaps(taken);
  if (std::find(gaps.begin(), gaps.end(), gap) == gaps.end()) {
    if (taken(gap)) return Problem{"no_gap", {Shown(path)}};
    return Problem{"no_later_choice", {Shown(path), Shown(parent)}};
  }
  Edit edit;
  for (char d = static_cast<char>(gap + 1); d <= '9'; ++d)
    if (taken(d)) Rename(story, parent + d, parent + static_cast<char>(d - 1), &edit);
  if (story.Find(parent + static_cast<char>(gap + 1)) != nullptr) edit.result_path = std::string(path);
  return edit;
}

EditResult FollowLabels(const StoryDocument& story, EditResult result) {
  Edit* edit = std::get_if<Edit>(&result);
  if (edit == nullptr) return result;
  // The renames of the edit are its rules for the groups; those that keep a
  // choice under its parent renumber it there. By the parent's node key.
  std::map<std::string, std::pair<std::string, Renumbering>> parents;
  for (const PathRule& rule : edit->groups) {
    const std::string parent = story::ParentPath(rule.from);
    if (rule.whole || parent.empty() || !store::SameProfileName(parent, story::ParentPath(rule.to))) continue;
    const std::string from = LastChoice(rule.from), to = LastChoice(rule.to);
    if (!IsDigit(from) || !IsDigit(to)) continue;
    auto& [path, renumbering] = parents[story::NodeKey(parent)];
    path = parent;
    renumbering[from[0]] = to[0];
  }
  for (const auto& [key, renumbered] : parents) {
    const DocumentSection* section = story.Find(renumbered.first);
    if (section == nullptr) continue;
    bool relabelled = RelabelKey(story, *section, section->text, store::kTextKey, renumbered.second, edit);
    if (IsRoot(key)) relabelled |= RelabelKey(story, *section, section->start, store::kStartKey, renumbered.second, edit);
    if (relabelled) edit->labels.push_back(section->name);
  }
  return result;
}

std::size_t NewChildOffset(const StoryDocument& story, std::string_view parent, std::string* break_before) {
  const std::size_t at = AfterSubtree(story, parent);
  *break_before = BreakBefore(story, at);
  return at;
}

}  // namespace studio
