// The checker's summary of a story, the walk of every path, and JSON output.
#include <nlohmann/json.hpp>

#include "story/check.h"
#include "term/encoding.h"

namespace story {
namespace {


void Walk(const Story& story, const StoryNode& node, std::vector<const StoryNode*>* leaves) {
  if (node.kind == NodeKind::kEnding || node.kind == NodeKind::kDeadEnd) {
    leaves->push_back(&node);
    return;
  }
  for (const std::string& child : node.children) Walk(story, story.nodes.at(child), leaves);
}

std::vector<const StoryNode*> Leaves(const Story& story) {
  std::vector<const StoryNode*> leaves;
  Walk(story, story.nodes.at("1"), &leaves);
  return leaves;
}

const StoryNode* ShortestEnding(const Story& story) {
  for (const std::string& key : story.reached)
    if (story.nodes.at(key).kind == NodeKind::kEnding) return &story.nodes.at(key);
  return nullptr;
}

std::string ChoiceList(const StoryNode& node) {
  std::string out;
  for (const std::string& c : Choices(node.path)) out += (out.empty() ? "" : " ") + term::ShowGbk(c);
  return out;
}

struct Figures {
  std::size_t nodes = 0, reached = 0, endings = 0, deaths = 0;  // the root [1] included
  const StoryNode* deepest = nullptr;
  const StoryNode* longest = nullptr;
  std::size_t longest_characters = 0;
};

Figures Count(const Story& story) {
  Figures f;
  for (const auto& [key, node] : story.nodes) {
    ++f.nodes;
    const std::size_t characters = CharacterCount(node.text);
    if (characters > f.longest_characters) {
      f.longest_characters = characters;
      f.longest = &node;
    }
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
  for (const Diagnostic& d : diagnostics) n += d.severity == Severity::kNote;
  return n;
}

nlohmann::ordered_json JsonChoices(const StoryNode& node) {
  nlohmann::ordered_json choices = nlohmann::ordered_json::array();
  for (const std::string& c : Choices(node.path)) choices.push_back(term::ShowGbk(c));
  return choices;
}

}  // namespace

std::vector<std::string> FormatSummary(const std::string& file, const Story& story, Language language) {
  const bool zh = language == Language::kChinese;
  const Figures f = Count(story);
  std::vector<std::string> lines;
  lines.push_back(zh ? file + u8" 的摘要：节点 " + std::to_string(f.nodes) + u8" 个（含开头 [1]），能到达 " +
                           std::to_string(f.reached) + u8" 个，结局 " + std::to_string(f.endings) + u8" 个，死亡 " +
                           std::to_string(f.deaths) + u8" 个"
                     : "summary of " + file + ": " + std::to_string(f.nodes) + " nodes (the root [1] included), " +
                           std::to_string(f.reached) + " reachable, " + std::to_string(f.endings) + " endings, " +
                           std::to_string(f.deaths) + " deaths");
  if (f.deepest != nullptr)
    lines.push_back(zh ? u8"最深路径：" + std::to_string(f.deepest->depth) + u8" 步，到 [" + term::ShowGbk(f.deepest->path) + "]"
                       : "deepest path: " + std::to_string(f.deepest->depth) + " choices, to [" + term::ShowGbk(f.deepest->path) + "]");
  if (f.longest != nullptr)
    lines.push_back(zh ? u8"最长剧情：" + std::to_string(f.longest_characters) + u8" 字，在 [" + term::ShowGbk(f.longest->path) +
                             u8"] 第 " + std::to_string(f.longest->text_line) + u8" 行"
                       : "longest text: " + std::to_string(f.longest_characters) + " characters, in [" +
                             term::ShowGbk(f.longest->path) + "] on line " + std::to_string(f.longest->text_line));
  lines.push_back(zh ? u8"每条路径（从 [1] 起的选择）：" : "every path (the choices from [1]):");
  for (const StoryNode* leaf : Leaves(story)) {
    const bool ending = leaf->kind == NodeKind::kEnding;
    lines.push_back(std::string("  ") + (zh ? (ending ? u8"结局" : u8"死亡") : (ending ? "ending" : "death ")) + "  " +
                    ChoiceList(*leaf) + "  [" + term::ShowGbk(leaf->path) + "] " +
                    (zh ? u8"第 " + std::to_string(leaf->text_line) + u8" 行" : "line " + std::to_string(leaf->text_line)));
  }
  const StoryNode* shortest = ShortestEnding(story);
  if (shortest != nullptr)
    lines.push_back(zh ? u8"最短的结局路径：" + ChoiceList(*shortest) + u8"（" + std::to_string(shortest->depth) + u8" 步）"
                       : "shortest path to an ending: " + ChoiceList(*shortest) + " (" +
                             std::to_string(shortest->depth) + " choices)");
  else
    lines.push_back(zh ? u8"没有任何路径到达结局" : "no path reaches an ending");
  return lines;
}

std::string FormatClean(const std::string& file, const Story* story, const ConfigFigures* config,
                        const std::vector<Diagnostic>& diagnostics, Language language) {
  const bool zh = language == Language::kChinese;
  const std::string notes = std::to_string(Notes(diagnostics));
  std::string holds;
  if (story != nullptr) {
    const Figures f = Count(*story);
    holds = zh ? u8"节点 " + std::to_string(f.nodes) + u8" 个，结局 " + std::to_string(f.endings) + u8" 个，死亡 " +
                     std::to_string(f.deaths) + u8" 个；"
               : std::to_string(f.nodes) + " nodes, " + std::to_string(f.endings) + " endings, " +
                     std::to_string(f.deaths) + " deaths; ";
  } else if (config != nullptr) {
    holds = zh ? u8"有管理列表的群 " + std::to_string(config->groups) + u8" 个，正在玩的群 " +
                     std::to_string(config->playing) + u8" 个；"
               : std::to_string(config->groups) + " groups with administrators, " + std::to_string(config->playing) +
                     " playing now; ";
  }
  return zh ? file + u8"：没有错误或警告（" + holds + u8"提示 " + notes + u8" 条）"
            : file + ": no errors or warnings (" + holds + notes + " notes)";
}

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
                      {"longest_text_characters", f.longest_characters}};
    out["paths"] = Json::array();
    for (const StoryNode* leaf : Leaves(*story))
      out["paths"].push_back({{"kind", leaf->kind == NodeKind::kEnding ? "ending" : "death"},
                              {"path", term::ShowGbk(leaf->path)},
                              {"choices", JsonChoices(*leaf)},
                              {"line", leaf->text_line}});
    const StoryNode* shortest = ShortestEnding(*story);
    out["shortest_ending"] = shortest ? JsonChoices(*shortest) : Json(nullptr);
  }
  // A file name that is not UTF-8 (natively the bytes of the argument) must
  // not end the output: such bytes become U+FFFD.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace story
