// The odds of a story for a person (percentages, counts, minutes and
// seconds) and as JSON.
#include "story/outcomes_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "term/encoding.h"

namespace story {
namespace {

// The characters of a text shown after a death or a deadly choice.
constexpr std::size_t kOpening = 16;

// A figure with four significant digits (never fewer than its whole part),
// without trailing zeros: 31.25, 0.03125, 2.2, 1667. Written by to_chars, so
// every build rounds alike.
std::string Figure(double x) {
  char buffer[64];
  std::to_chars_result r{};
  if (x != 0 && (std::fabs(x) >= 1e15 || std::fabs(x) < 1e-12)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 3);
    return std::string(buffer, r.ptr);
  }
  const int whole_digits = x == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
  r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, std::max(0, 4 - whole_digits));
  std::string out(buffer, r.ptr);
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string Percent(double chance) { return Figure(chance * 100) + "%"; }

// Whole seconds as hours, minutes and seconds ("1 分 05 秒" is "1 分 5 秒").
std::string Duration(double seconds, bool zh) {
  if (seconds >= 1e12) return Figure(seconds) + (zh ? u8" 秒" : " s");
  const auto total = static_cast<std::int64_t>(std::llround(seconds));
  const std::int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
  std::string out;
  if (h > 0) out += std::to_string(h) + (zh ? u8" 小时 " : " h ");
  if (h > 0 || m > 0) out += std::to_string(m) + (zh ? u8" 分 " : " min ");
  return out + std::to_string(s) + (zh ? u8" 秒" : " s");
}

std::string Sec(const std::string& gbk_path) { return "[" + term::ShowGbk(gbk_path) + "]"; }

// The indices of `ends` by their chance, the largest first, then in order.
std::vector<std::size_t> MostLikelyFirst(const std::vector<EndOdds>& ends) {
  std::vector<std::size_t> order(ends.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ends[a].probability > ends[b].probability; });
  return order;
}

nlohmann::ordered_json JsonEnds(const std::vector<EndOdds>& ends) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const EndOdds& e : ends) out.push_back({{"path", term::ShowGbk(e.path)}, {"probability", e.probability}});
  return out;
}

nlohmann::ordered_json JsonChoice(const ChoiceOdds& c) {
  return {{"from", term::ShowGbk(c.from)}, {"choice", std::string(1, c.choice)}, {"to", term::ShowGbk(c.to)},
          {"taken", c.taken}, {"death", c.death}, {"taken_then_death", c.taken_then_death}};
}

nlohmann::ordered_json Optional(const std::optional<double>& figure) {
  return figure ? nlohmann::ordered_json(*figure) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::vector<std::string> FormatOutcomes(const std::string& file, const Story& story, const Outcomes& o,
                                        Language language) {
  const bool zh = language == Language::kChinese;
  std::vector<std::string> lines;
  lines.push_back(zh ? file + u8"：一个每步在选项 1 到 9 里随便选一个（每个机会相同）的群，玩这个故事的精确机会"
                     : file + ": the exact odds of a group that takes any of the choices 1 to 9 with equal chance");
  if (!o.run_ends) {
    lines.push_back(zh ? u8"[1] 没有选项 1 到 9：群永远离不开开头，走不到任何结局或死路，也通不了关"
                       : "[1] has no choice 1 to 9: a group never leaves the start, reaches no ending or death, and never wins");
    return lines;
  }
  lines.push_back(zh ? u8"每一轮（从 [1] 出发，到死亡或结局为止）："
                     : "each run (from [1] to a death or an ending):");
  lines.push_back(zh ? u8"  通关 " + Percent(o.win_per_run) + u8"，死亡 " + Percent(o.death_per_run) + u8"，平均走 " +
                           Figure(o.steps_per_run) + u8" 步"
                     : "  wins " + Percent(o.win_per_run) + ", dies " + Percent(o.death_per_run) + ", " +
                           Figure(o.steps_per_run) + " steps on average");
  lines.push_back(zh ? u8"整场游戏（每次死亡后从头再来，直到通关）：" : "a whole game (starting again after every death until it wins):");
  if (o.deaths_before_win) {
    lines.push_back(zh ? u8"  通关前平均死亡 " + Figure(*o.deaths_before_win) + u8" 次，到通关平均一共走 " +
                             Figure(*o.steps_to_win) + u8" 步"
                       : "  " + Figure(*o.deaths_before_win) + " deaths before the win and " + Figure(*o.steps_to_win) +
                             " steps in all on average");
    lines.push_back(zh ? u8"  最短游戏时间：平均 " + Duration(*o.seconds_to_win, zh) +
                             u8"（每一步都在两秒停顿一过就发，每次死亡插件等一秒）"
                       : "  least playing time: " + Duration(*o.seconds_to_win, zh) +
                             " on average (each step sent as soon as the two-second pause allows, one second's wait at each death)");
  } else {
    lines.push_back(zh ? u8"  没有哪一轮能走到结局：这个故事通不了关，死亡次数、步数和时间都无从谈起"
                       : "  no run reaches an ending: the story cannot be won, so there are no deaths, steps or time to the win");
  }

  lines.push_back(zh ? u8"结局（每一轮走到这里的机会）：" : "endings (the chance of a run ending there):");
  if (o.endings.empty()) lines.push_back(zh ? u8"  （没有）" : "  (none)");
  for (std::size_t i : MostLikelyFirst(o.endings))
    lines.push_back("  " + Percent(o.endings[i].probability) + "  " + Sec(o.endings[i].path));
  lines.push_back(zh ? u8"死亡（每一轮死在这里的机会）：" : "deaths (the chance of a run dying there):");
  if (o.deaths.empty()) lines.push_back(zh ? u8"  （没有）" : "  (none)");
  for (std::size_t i : MostLikelyFirst(o.deaths)) {
    const EndOdds& d = o.deaths[i];
    lines.push_back("  " + Percent(d.probability) + "  " + Sec(d.path) + " " +
                    term::ShowGbkOpening(story.nodes.at(NodeKey(d.path)).text, kOpening));
  }

  lines.push_back(zh ? u8"最致命的选择（每一轮选了它、之后又死了的机会；括号里是选了它以后死亡的机会）："
                     : "the deadliest choices (the chance of a run taking it and then dying; in brackets the chance "
                       "of dying once it is taken):");
  if (o.deadliest.empty()) lines.push_back(zh ? u8"  （没有）" : "  (none)");
  for (std::size_t k : o.deadliest) {
    const ChoiceOdds& c = o.choices[k];
    lines.push_back("  " + Percent(c.taken_then_death) + "  " + Sec(c.from) + (zh ? u8" 选 " : " choice ") + c.choice +
                    (zh ? u8" 到 " : " to ") + Sec(c.to) + (zh ? u8"（" : " (") + Percent(c.death) + (zh ? u8"）" : ") ") +
                    term::ShowGbkOpening(story.nodes.at(NodeKey(c.to)).text, kOpening));
  }
  return lines;
}

std::string FormatOutcomesJson(const std::string& file, const Outcomes& o) {
  using Json = nlohmann::ordered_json;
  Json out;
  out["file"] = file;
  out["run_ends"] = o.run_ends;
  out["win_per_run"] = o.win_per_run;
  out["death_per_run"] = o.death_per_run;
  out["expected_steps_per_run"] = o.steps_per_run;
  out["expected_deaths_before_win"] = Optional(o.deaths_before_win);
  out["expected_steps_to_win"] = Optional(o.steps_to_win);
  out["least_seconds_to_win"] = Optional(o.seconds_to_win);
  out["endings"] = JsonEnds(o.endings);
  out["deaths"] = JsonEnds(o.deaths);
  out["nodes"] = Json::array();
  for (const NodeOdds& n : o.nodes)
    out["nodes"].push_back({{"path", term::ShowGbk(n.path)}, {"visit", n.visit}, {"win", n.win}});
  out["choices"] = Json::array();
  for (const ChoiceOdds& c : o.choices) out["choices"].push_back(JsonChoice(c));
  out["deadliest"] = Json::array();
  for (std::size_t k : o.deadliest) out["deadliest"].push_back(JsonChoice(o.choices[k]));
  // A file name that is not UTF-8 (natively the bytes of the argument) must
  // not end the output: such bytes become U+FFFD.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace story
