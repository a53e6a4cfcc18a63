// Routes walked the way the step plugin moves a group, and the routes file
// read and changed through the profile format's own reader and write.
#include "story/routes.h"

#include <cstdio>

#include "store/game_names.h"
#include "store/profile_lines.h"
#include "store/profile_rewrite.h"
#include "story/check.h"
#include "story/profile_view.h"
#include "story/report_messages.h"
#include "term/encoding.h"
#include "text/text.h"

namespace story {
namespace {

// The keys of a route's section and the words of its end, GBK.
constexpr char kFromKey[] = "\xB4\xD3";              // 从
// Checks and edits a story's saved routes. TakeStep applies the step plugin's rule to one choice,
// WalkRoute chains it over a route's choices until a refusal, an ending or a death, and
// RouteProblem turns a walk that misses the route's stated end into an E301 diagnostic. ReadRoutes
// reads the routes file through ParseProfile, flagging bad lines and building one Route per
// well-formed section. PutRoute and RemoveRoute edit the file through store::EditProfile, and
// PutRoute reads its result back through ReadRoutes, giving nothing unless the route returns
// unchanged.
constexpr char kChoicesKey[] = "\xD1\xA1\xD4\xF1";   // 选择
constexpr char kEndKey[] = "\xBD\xE1\xB9\xFB";       // 结果
constexpr char kEndingWord[] = "\xBD\xE1\xBE\xD6";   // 结局
constexpr char kDeathWord[] = "\xCB\xC0\xCD\xF6";    // 死亡
constexpr char kStandingWord[] = "\xCD\xA3\xD4\xDA";  // 停在

// What a new routes file begins with (UTF-8, written in GBK).
constexpr char kFileHead[] =
    u8"; 这个故事的路线：veldrin 工作室和 veldrin check 读这个文件，插件不读。\r\n"
    u8"; 每条路线一节：[路线名]，从=起点（不写就是 1），选择=这一轮按顺序的选择（用空格隔开），\r\n"
    u8"; 结果=结局、死亡或停在，后面可以写选择走到的节点。\r\n";

const char* EndWord(RouteEnd end) {
  switch (end) {
    case RouteEnd::kEnding:
      return kEndingWord;
    case RouteEnd::kDeath:
      return kDeathWord;
    case RouteEnd::kStanding:
      break;
  }
  return kStandingWord;
}

std::optional<RouteEnd> EndOfWord(std::string_view word) {
  for (RouteEnd end : {RouteEnd::kEnding, RouteEnd::kDeath, RouteEnd::kStanding})
    if (word == EndWord(end)) return end;
  return std::nullopt;
}

// The words of a text separated by blanks. A blank is never the second byte
// of a GBK character, so the bytes can be split as they are.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Each pass skips a run of blanks, then takes the run that follows; empty or all-blank text
  // gives no words, and "  11 2 " gives "11" and "2".
  while (i < text.size()) {
    while (i < text.size() && store::IsProfileBlank(text[i])) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !store::IsProfileBlank(text[i])) ++i;
    if (i > begin) words.emplace_back(text.substr(begin, i - begin));
  }
  return words;
}

bool HasText(const Story& story, const std::string& path) {
  const auto node = story.nodes.find(NodeKey(path));
  return node != story.nodes.end() && !node->second.text.empty();
}

std::string Sec(std::string_view gbk) { return "[" + term::ShowGbk(gbk) + "]"; }

std::string ChoicesText(const Route& route) {
  std::string text;
  for (const std::string& c : route.choices) text += (text.empty() ? "" : " ") + c;
  return text;
}

bool SameRoute(const Route& a, const Route& b) {
  return a.name == b.name && NodeKey(a.from) == NodeKey(b.from) && a.choices == b.choices && a.end == b.end;
}

// One key of the route's section set, or removed for a null value, as the
// profile write does it.
void Set(std::string* bytes, std::string_view section, std::string_view key, const std::string* value) {
  // A null value leaves the value pointer null, which asks for the key's removal; the bytes change
  // only when EditProfile reports success.
  const std::string_view value_view = value != nullptr ? std::string_view(*value) : std::string_view();
  text::Text out;
  if (store::EditProfile(*bytes, section, &key, value != nullptr ? &value_view : nullptr, &out))
    bytes->assign(out.data(), out.size());
}

}  // namespace

std::string RoutePath(const Route& route) {
  std::string path = route.from;
  for (const std::string& c : route.choices) path += StrippedChoice(c);
  return path;
}

std::string StrippedChoice(std::string_view choice) {
  text::Text t(choice.data(), choice.size());
  text::Strip(t);
  return std::string(t.data(), t.size());
}

StepResult TakeStep(const Story& story, std::string* progress, std::string_view choice, std::string* path) {
  *path = *progress + StrippedChoice(choice);
  const auto node = story.nodes.find(NodeKey(*path));
  // A missing section and an empty text both refuse, and progress is left as it was, so the group
  // stays.
  if (node == story.nodes.end() || node->second.text.empty()) return StepResult::kRefused;
  if (node->second.text == story.ending) return StepResult::kEnding;
  // A way on needs a text at the path plus "1": at "12" the group goes on only when "121" has a
  // text; anything else is a death.
  if (HasText(story, *path + "1")) {
    *progress = *path;
    return StepResult::kWayOn;
  }
  *progress = store::kRootSection;
  return StepResult::kDeath;
}

RouteWalk WalkRoute(const Story& story, const Route& route) {
  RouteWalk walk;
  walk.at = route.from;
  // The root is always a valid start; any other must be a node NodeToPlayFrom accepts, otherwise
  // start is false and no step is walked.
  if (route.from != store::kRootSection && NodeToPlayFrom(story, route.from) == nullptr) {
    walk.start = false;
    return walk;
  }
  std::string progress = route.from;
  for (const std::string& choice : route.choices) {
    // After an ending or a death the remaining choices are not walked, so steps ends shorter than
    // choices.
    if (walk.end != RouteEnd::kStanding) break;  // the run is over
    RouteStep step;
    step.result = TakeStep(story, &progress, choice, &step.path);
    walk.steps.push_back(step);
    if (step.result == StepResult::kRefused) break;
    walk.at = step.path;
    if (step.result == StepResult::kEnding) walk.end = RouteEnd::kEnding;
    if (step.result == StepResult::kDeath) walk.end = RouteEnd::kDeath;
  }
  // Example: a route from "1" with choices 1 and 2 that says death, whose first step already dies,
  // walks one step of two, so reaches is false though the end matches.
  walk.reaches = walk.steps.size() == route.choices.size() &&
                 (walk.steps.empty() || walk.steps.back().result != StepResult::kRefused) && walk.end == route.end;
  return walk;
}

RoutesFile ReadRoutes(const std::string& label, std::string_view bytes, Language language) {
  RoutesFile file;
  const auto add = [&](int line, const char* key, const std::vector<std::string>& values = {}) {
    file.problems.push_back(MakeDiagnostic(label, line, key, language, values));
  };
  std::size_t bad = 0;
  switch (DetectEncoding(bytes, &bad)) {
    case FileEncoding::kGbk:
      break;
    case FileEncoding::kUtf8Bom:
    case FileEncoding::kUtf8:
      add(1, "E302");
      return file;
    case FileEncoding::kInvalid: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
      add(store::ProfileLineOf(bytes, bad), "E302/invalid", {hex});
      return file;
    }
  }
  const ProfileView view = ParseProfile(bytes);
  const auto comment = [](const ProfileKey& k) { return !k.name.empty() && k.name[0] == ';'; };
  for (const ProfileKey& k : view.before_sections)
    if (!comment(k)) add(k.line, "W304/line");
  for (const ProfileSection& s : view.sections) {
    const ProfileSection* first = view.Find(s.name);
    // Find gives null for a header a read never meets, such as an empty name, so it is flagged as
    // a bad line.
    if (first == nullptr) {
      add(s.line, "W304/line");
      continue;
    }
    const std::string name = "\xE2\x80\x9C" + term::ShowGbk(s.name) + "\xE2\x80\x9D";  // “name”
    // A later section with the same name, as reads compare names, is never read: it is flagged
    // with the first one's line and gives no route.
    if (first != &s) {
      add(s.line, "W304/repeated", {name, std::to_string(first->line)});
      continue;
    }
    for (const ProfileKey& k : s.keys) {
      if (comment(k)) continue;
      const ProfileKey* first_key = view.FindKey(s, k.name);
      // In the kept section a line without "=" is bad, a later repeat of a key is never read, and
      // any key other than the three route keys is flagged with its name; these are only flagged,
      // and the route is still built.
      if (!k.has_value)
        add(k.line, "W304/line");
      else if (first_key != &k)
        add(k.line, "W304/key_repeated", {term::ShowGbk(k.name), name, std::to_string(first_key->line)});
      else if (k.name != kFromKey && k.name != kChoicesKey && k.name != kEndKey)
        add(k.line, "W304", {term::ShowGbk(k.name)});
    }
    Route route;
    route.name = s.name;
    route.line = s.line;
    if (const ProfileKey* from = view.FindKey(s, kFromKey); from != nullptr && !from->Read().empty())
      route.from = std::string(from->Read());
    if (const ProfileKey* choices = view.FindKey(s, kChoicesKey)) route.choices = Words(choices->Read());
    const ProfileKey* end = view.FindKey(s, kEndKey);
    if (end == nullptr || end->Read().empty()) {
      add(s.line, "E303", {name});
      continue;
    }
    const std::vector<std::string> words = Words(end->Read());
    const std::optional<RouteEnd> kind = EndOfWord(words[0]);
    if (!kind || words.size() > 2) {
      add(end->line, "E303/end", {name, term::ShowGbk(end->Read())});
      continue;
    }
    route.end = *kind;
    // A following word must be the path the choices lead to, compared by NodeKey: from "1" with
    // choices 2 and 1 only "121" is accepted.
    if (words.size() == 2 && NodeKey(words[1]) != NodeKey(RoutePath(route))) {
      add(end->line, "E303/path", {name, Sec(words[1]), Sec(RoutePath(route))});
      continue;
    }
    file.routes.push_back(std::move(route));
  }
  return file;
}

std::optional<std::string> PutRoute(std::string_view bytes, const Route& route) {
  std::string out = bytes.empty() ? std::string() : std::string(bytes);
  // An empty file starts with the comment head in GBK; if it cannot be converted, nothing is
  // returned.
  if (out.empty() && !term::Utf8ToGbk(kFileHead, &out)) return std::nullopt;
  const std::string from = route.from;
  const std::string choices = ChoicesText(route);
  const std::string end = std::string(EndWord(route.end)) + " " + RoutePath(route);
  Set(&out, route.name, kFromKey, route.from == store::kRootSection ? nullptr : &from);
  Set(&out, route.name, kChoicesKey, &choices);
  Set(&out, route.name, kEndKey, &end);
  // The name and every choice must come back as they are: a name with a
  // line break or "]", a choice with a blank, would not.
  const RoutesFile read = ReadRoutes("", out, Language::kChinese);
  // Only the section with this route's name is compared; a route that reads back changed, or is
  // left out for a problem, gives nothing.
  for (const Route& r : read.routes)
    if (r.name == route.name) return SameRoute(r, route) ? std::optional<std::string>(out) : std::nullopt;
  return std::nullopt;
}

std::optional<std::string> RemoveRoute(std::string_view bytes, std::string_view name) {
  text::Text out;
  // With neither key nor value EditProfile removes the whole section; when it reports failure,
  // nothing is returned.
  if (!store::EditProfile(bytes, name, nullptr, nullptr, &out)) return std::nullopt;
  return std::string(out.data(), out.size());
}

std::optional<Diagnostic> RouteProblem(const std::string& label, const Route& route, const RouteWalk& walk,
                                       Language language) {
  if (walk.reaches) return std::nullopt;
  const std::string name = "\xE2\x80\x9C" + term::ShowGbk(route.name) + "\xE2\x80\x9D";
  // The cases are tried in walk order: a start that cannot be played from, a refused step, a run
  // that ended early, then a wrong end.
  if (!walk.start) return MakeDiagnostic(label, route.line, "E301/start", language, {name, Sec(route.from)});
  const std::size_t n = walk.steps.size();
  // For a refused n-th choice, the path it left from is the previous step's path, or the route's
  // start for the first choice, and it is shown with the path that has no node.
  if (n > 0 && walk.steps.back().result == StepResult::kRefused)
    return MakeDiagnostic(label, route.line, "E301/refused", language,
                          {name, std::to_string(n), Sec(n >= 2 ? walk.steps[n - 2].path : route.from),
                           term::ShowGbk(route.choices[n - 1]), Sec(walk.steps.back().path)});
  if (n < route.choices.size())
    return MakeDiagnostic(label, route.line, "E301/ended", language,
                          {name, std::to_string(n), DescribeEnd(walk.end, walk.at, language)});
  return MakeDiagnostic(label, route.line, "E301", language,
                        {name, DescribeEnd(route.end, RoutePath(route), language),
                         DescribeEnd(walk.end, walk.at, language)});
}

std::vector<Diagnostic> CheckRoutes(const std::string& label, const std::vector<Route>& routes, const Story& story,
                                    Language language) {
  std::vector<Diagnostic> out;
  for (const Route& route : routes)
    if (auto problem = RouteProblem(label, route, WalkRoute(story, route), language)) out.push_back(*problem);
  return out;
}

std::string DescribeEnd(RouteEnd end, std::string_view path, Language language) {
  // Any end other than ending or death falls to the route_standing row.
  const char* key = end == RouteEnd::kEnding ? "route_ending" : end == RouteEnd::kDeath ? "route_death" : "route_standing";
  return ReportText(key, language, {term::ShowGbk(path)});
}

const char* RouteEndName(RouteEnd end) {
  switch (end) {
    case RouteEnd::kEnding:
      return "ending";
    case RouteEnd::kDeath:
      return "death";
    case RouteEnd::kStanding:
      break;
  }
  return "standing";
}

}  // namespace story
