// The odds of a story for a person (percentages, counts, minutes and
// seconds) and as JSON.
#include "story/outcomes_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "story/report_messages.h"
#include "term/encoding.h"

namespace story {
namespace {

// The characters of a text shown after a death or a deadly choice.
constexpr std::size_t kOpening = 16;

// A figure with four significant digits (never fewer than its whole part),
// without trailing zeros: 31.25, 0.03125, 2.2, 1667. Written by to_chars, so
// every build rounds alike.
std::string Figure(double x) {
  // Values below 1e15 in size need at most fifteen whole digits and those down to 1e-12 at most
  // fifteen decimals, so 64 bytes hold either format.
  char buffer[64];
  std::to_chars_result r{};
  // Very large or very small nonzero values go out in scientific form with three digits after the
  // point, four significant in all, and this branch keeps its trailing zeros: 1e-13 gives
  // "1.000e-13".
  if (x != 0 && (std::fabs(x) >= 1e15 || std::fabs(x) < 1e-12)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 3);
    return std::string(buffer, r.ptr);
  }
  // The count of digits before the point sets the decimals to 4 minus it: 31.25 has 2 and gets 2
  // decimals, 0.03125 has -1 and gets 5, 1667 has 4 and gets 0, and zero counts as 1, giving
  // "0.000", which is trimmed to "0".
  const int whole_digits = x == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
  r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, std::max(0, 4 - whole_digits));
  std::string out(buffer, r.ptr);
  // Zeros are stripped only when there is a point, so "1000" stays whole; 2.2 prints as "2.200"
  // and is trimmed to "2.2".
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

// A chance of 0.3125 shows as "31.25%".
std::string Percent(double chance) { return Figure(chance * 100) + "%"; }

// Whole seconds as hours, minutes and seconds ("1 分 05 秒" is "1 分 5 秒").
std::string Duration(double seconds, Language language) {
  // At 1e12 s or more the figure is shown as seconds alone, which also keeps llround well inside
  // the range of long long.
  if (seconds >= 1e12) return ReportText("seconds", language, {Figure(seconds)});
  // Rounds to the nearest second: the 9/5 s of a test story shows as 2 s.
  const auto total = static_cast<std::int64_t>(std::llround(seconds));
  // For example 3725 s gives h = 1, m = 2, s = 5.
  const std::int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
  std::string out;
  if (h > 0) out += ReportText("hours", language, {std::to_string(h)});
  // Minutes appear whenever hours do, so 3600 s reads as 1 hour, 0 minutes, 0 seconds; seconds
  // always appear.
  if (h > 0 || m > 0) out += ReportText("minutes", language, {std::to_string(m)});
  return out + ReportText("seconds", language, {std::to_string(s)});
}

std::string Sec(const std::string& gbk_path) { return "[" + term::ShowGbk(gbk_path) + "]"; }

// The indices of `ends` by their chance, the largest first, then in order.
std::vector<std::size_t> MostLikelyFirst(const std::vector<EndOdds>& ends) {
  std::vector<std::size_t> order(ends.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort, so equal chances keep the order of Story::reached.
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
  // The choice byte goes out as a one-character string, not as a number.
  return {{"from", term::ShowGbk(c.from)}, {"choice", std::string(1, c.choice)}, {"to", term::ShowGbk(c.to)},
          {"taken", c.taken}, {"death", c.death}, {"taken_then_death", c.taken_then_death}};
}

// An absent figure becomes JSON null.
nlohmann::ordered_json Optional(const std::optional<double>& figure) {
  return figure ? nlohmann::ordered_json(*figure) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::vector<std::string> FormatOutcomes(const std::string& file, const Story& story, const Outcomes& o,
                                        Language language) {
  const auto say = [language](std::string_view key, const std::vector<std::string>& values = {}) {
    return ReportText(key, language, values);
  };
  std::vector<std::string> lines;
  lines.push_back(say("outcomes_title", {file}));
  // Without a run that ends, the report is the title and one line; no figure follows.
  if (!o.run_ends) {
    lines.push_back(say("outcomes_no_run"));
    return lines;
  }
  lines.push_back(say("outcomes_run"));
  lines.push_back(
      say("outcomes_run_figures", {Percent(o.win_per_run), Percent(o.death_per_run), Figure(o.steps_per_run)}));
  lines.push_back(say("outcomes_game"));
  // ComputeOutcomes sets deaths_before_win, steps_to_win and seconds_to_win together, only when p
  // > 0, so testing one is enough to dereference all three.
  if (o.deaths_before_win) {
    lines.push_back(say("outcomes_game_figures", {Figure(*o.deaths_before_win), Figure(*o.steps_to_win)}));
    lines.push_back(say("outcomes_game_time", {Duration(*o.seconds_to_win, language)}));
  } else {
    lines.push_back(say("outcomes_no_win"));
  }

  lines.push_back(say("outcomes_endings"));
  // The "none" line stands alone, since the loop that follows adds nothing for an empty list.
  if (o.endings.empty()) lines.push_back(say("outcomes_none"));
  for (std::size_t i : MostLikelyFirst(o.endings))
    lines.push_back("  " + Percent(o.endings[i].probability) + "  " + Sec(o.endings[i].path));
  lines.push_back(say("outcomes_deaths"));
  if (o.deaths.empty()) lines.push_back(say("outcomes_none"));
  for (std::size_t i : MostLikelyFirst(o.deaths)) {
    const EndOdds& d = o.deaths[i];
    lines.push_back("  " + Percent(d.probability) + "  " + Sec(d.path) + " " +
                    term::ShowGbkOpening(story.nodes.at(NodeKey(d.path)).text, kOpening));
  }

  lines.push_back(say("outcomes_deadliest"));
  if (o.deadliest.empty()) lines.push_back(say("outcomes_none"));
  for (std::size_t k : o.deadliest) {
    const ChoiceOdds& c = o.choices[k];
    // The fields fill the message in the order its text expects: the share of runs, the section,
    // the choice, the target, its death chance and the opening of the target's text.
    lines.push_back(say("outcomes_choice", {Percent(c.taken_then_death), Sec(c.from), std::string(1, c.choice),
                                            Sec(c.to), Percent(c.death),
                                            term::ShowGbkOpening(story.nodes.at(NodeKey(c.to)).text, kOpening)}));
  }
  return lines;
}

nlohmann::ordered_json OutcomesJson(const std::string& file, const Outcomes& o) {
  using Json = nlohmann::ordered_json;
  Json out;
  // ordered_json keeps keys in insertion order, so the object reads in the order set here.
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
  // "deadliest" repeats whole choice objects rather than indices into "choices".
  for (std::size_t k : o.deadliest) out["deadliest"].push_back(JsonChoice(o.choices[k]));
  return out;
}

std::string FormatOutcomesJson(const std::string& file, const Outcomes& o) {
  using Json = nlohmann::ordered_json;
  // A file name that is not UTF-8 (natively the bytes of the argument) must
  // not end the output: such bytes become U+FFFD.
  return OutcomesJson(file, o).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace story
