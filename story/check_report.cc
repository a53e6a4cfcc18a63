// The checker's summary of a story with the counts of its texts, the walk of
// every path, and JSON output.
#include <nlohmann/json.hpp>

#include "story/check.h"
#include "story/report_messages.h"
#include "story/text_counts.h"
#include "term/encoding.h"

namespace story {
namespace {

std::string Num(std::size_t n) { return std::to_string(n); }

// Walks depth-first from `node` and collects endings and dead ends in the order of each node's
// children, so the leaves come out in the order of the path lines. Other kinds recurse into their
// children, and each child key must be in story.nodes, or at() throws.
void Walk(const Story& story, const StoryNode& node, std::vector<const StoryNode*>* leaves) {
  if (node.kind == NodeKind::kEnding || node.kind == NodeKind::kDeadEnd) {
    leaves->push_back(&node);
    return;
  }
  for (const std::string& child : node.children) Walk(story, story.nodes.at(child), leaves);
}

// Starts the walk at key "1"; at() throws when the story has no such node.
std::vector<const StoryNode*> Leaves(const Story& story) {
  std::vector<const StoryNode*> leaves;
  Walk(story, story.nodes.at("1"), &leaves);
  return leaves;
}

// Returns the first node in story.reached that is an ending, or null when there is none. The
// summary calls it the shortest, so it is only that if story.reached lists nodes from the
// shallowest.
const StoryNode* ShortestEnding(const Story& story) {
  for (const std::string& key : story.reached)
    if (story.nodes.at(key).kind == NodeKind::kEnding) return &story.nodes.at(key);
  return nullptr;
}

// Joins the choices with single spaces and no leading space, so path 12211 gives "2 2 1 1".
std::string ChoiceList(const StoryNode& node) {
  std::string out;
  for (const std::string& c : Choices(node.path)) out += (out.empty() ? "" : " ") + term::ShowGbk(c);
  return out;
}

// The nodes count and the text totals include unreached nodes. The reached, endings and deaths
// counts include only reached ones.
struct Figures {
  std::size_t nodes = 0, reached = 0, endings = 0, deaths = 0;  // the root [1] included
  // The reached node of greatest depth other than the root; it stays null when only [1] is
  // reached.
  const StoryNode* deepest = nullptr;
  const StoryNode* longest = nullptr;  // by characters
  TextCounts longest_counts;
  TextCounts total;  // every node's text and the start text
};

Figures Count(const Story& story) {
  Figures f;
  // The start text is counted first, so the totals cover it as well as every node's text.
  f.total = CountText(story.start);
  for (const auto& [key, node] : story.nodes) {
    ++f.nodes;
    const TextCounts counts = CountText(node.text);
    f.total.characters += counts.characters;
    f.total.zi += counts.zi;
    f.total.bytes += counts.bytes;
    // The strict comparison keeps the first of equally long texts in map order. When every text is
    // empty, longest stays null and the summary leaves out its line.
    if (counts.characters > f.longest_counts.characters) {
      f.longest_counts = counts;
      f.longest = &node;
    }
    // Everything below applies only to reached nodes; the lines above apply to every node.
    if (!node.reached) continue;
    ++f.reached;
    if (node.kind == NodeKind::kEnding) ++f.endings;
    if (node.kind == NodeKind::kDeadEnd) ++f.deaths;
    if (node.kind != NodeKind::kRoot && (f.deepest == nullptr || node.depth > f.deepest->depth)) f.deepest = &node;
  }
  return f;
}

std::size_t Notes(const std::vector<Diagnostic>& diagnostics) {
  std::size_t n = 0;
  // The comparison adds 1 for each note and 0 for anything else.
  for (const Diagnostic& d : diagnostics) n += d.severity == Severity::kNote;
  return n;
}

nlohmann::ordered_json JsonChoices(const StoryNode& node) {
  nlohmann::ordered_json choices = nlohmann::ordered_json::array();
  for (const std::string& c : Choices(node.path)) choices.push_back(term::ShowGbk(c));
  return choices;
}

}  // namespace

// Lines go in this order: summary, deepest (if any), longest (if any), totals, the paths heading,
// one line per leaf, then the shortest ending or no_ending.
std::vector<std::string> FormatSummary(const std::string& file, const Story& story, Language language) {
  const auto say = [language](std::string_view key, const std::vector<std::string>& values = {}) {
    return ReportText(key, language, values);
  };
  const Figures f = Count(story);
  std::vector<std::string> lines;
  lines.push_back(say("summary", {file, Num(f.nodes), Num(f.reached), Num(f.endings), Num(f.deaths)}));
  if (f.deepest != nullptr) lines.push_back(say("deepest", {Num(f.deepest->depth), term::ShowGbk(f.deepest->path)}));
  if (f.longest != nullptr)
    lines.push_back(say("longest", {term::ShowGbk(f.longest->path), Num(f.longest->text_line),
                                    Num(f.longest_counts.characters), Num(f.longest_counts.zi),
                                    Num(f.longest_counts.bytes), Num(kLongestValue)}));
  lines.push_back(say("total", {Num(f.total.characters), Num(f.total.zi)}));
  lines.push_back(say("paths"));
  for (const StoryNode* leaf : Leaves(story))
    lines.push_back(say(leaf->kind == NodeKind::kEnding ? "path_to_ending" : "path_to_death",
                        {ChoiceList(*leaf), term::ShowGbk(leaf->path), Num(leaf->text_line)}));
  const StoryNode* shortest = ShortestEnding(story);
  // With no reached ending, the last line says so instead of naming a path.
  lines.push_back(shortest != nullptr ? say("shortest", {ChoiceList(*shortest), Num(shortest->depth)})
                                      : say("no_ending"));
  return lines;
}

// A story takes precedence over a config. With neither, `holds` stays empty and only the file and
// the note count fill the message.
std::string FormatClean(const std::string& file, const Story* story, const ConfigFigures* config,
                        const std::vector<Diagnostic>& diagnostics, Language language) {
  std::string holds;
  if (story != nullptr) {
    const Figures f = Count(*story);
    holds = ReportText("story_holds", language, {Num(f.nodes), Num(f.endings), Num(f.deaths)});
  } else if (config != nullptr) {
    holds = ReportText("config_holds", language, {Num(config->groups), Num(config->playing)});
  }
  return ReportText("clean", language, {file, holds, Num(Notes(diagnostics))});
}

// ordered_json keeps insertion order, so the output always starts with file and diagnostics.
// Summary, paths and shortest_ending follow only when there is a story.
std::string FormatJson(const std::string& file, const std::vector<Diagnostic>& diagnostics, const Story* story) {
  using Json = nlohmann::ordered_json;
  Json out;
  out["file"] = file;
  out["diagnostics"] = Json::array();
  for (const Diagnostic& d : diagnostics)
    out["diagnostics"].push_back({{"file", d.file},
                                  {"line", d.line},
                                  {"severity", SeverityName(d.severity)},
                                  {"code", d.code},
                                  {"message", d.message}});
  if (story != nullptr) {
    const Figures f = Count(*story);
    out["summary"] = {{"nodes", f.nodes},
                      {"reachable", f.reached},
                      {"endings", f.endings},
                      {"deaths", f.deaths},
                      {"deepest", f.deepest ? f.deepest->depth : 0},
                      {"longest_text_characters", f.longest_counts.characters},
                      {"longest_text_zi", f.longest_counts.zi},
                      {"longest_text_bytes", f.longest_counts.bytes},
                      {"characters", f.total.characters},
                      {"zi", f.total.zi}};
    out["paths"] = Json::array();
    for (const StoryNode* leaf : Leaves(*story))
      out["paths"].push_back({{"kind", leaf->kind == NodeKind::kEnding ? "ending" : "death"},
                              {"path", term::ShowGbk(leaf->path)},
                              {"choices", JsonChoices(*leaf)},
                              {"line", leaf->text_line}});
    const StoryNode* shortest = ShortestEnding(*story);
    // With no ending, this is JSON null rather than an empty array.
    out["shortest_ending"] = shortest ? JsonChoices(*shortest) : Json(nullptr);
  }
  // A file name that is not UTF-8 (natively the bytes of the argument) must
  // not end the output: such bytes become U+FFFD.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace story
