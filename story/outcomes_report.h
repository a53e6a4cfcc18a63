// The odds of a story (story/outcomes.h) as an operator reads them and as
// one JSON object.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/check_messages.h"
#include "story/outcomes.h"
#include "story/story.h"

namespace story {

// The figures for a person, as lines of UTF-8 text in `language`: the
// chances per run and the figures of a whole game (or that no game ends),
// the least playing time in minutes and seconds, the endings and the deaths
// the most likely first, and the deadliest choices with the opening of the
// text each leads to. `file` is the story's name as the operator gave it;
// `outcomes` was computed from `story`.
std::vector<std::string> FormatOutcomes(const std::string& file, const Story& story, const Outcomes& outcomes,
                                        Language language);

// Every figure of `outcomes` as one JSON object: "file", "run_ends",
// "win_per_run", "death_per_run", "expected_steps_per_run",
// "expected_deaths_before_win", "expected_steps_to_win" and
// "least_seconds_to_win" (the last three null when no game ends), "endings"
// and "deaths" ({"path", "probability"}), "nodes" ({"path", "visit", "win"}),
// "choices" and "deadliest" ({"from", "choice", "to", "taken", "death",
// "taken_then_death"}), in the orders of Outcomes. Paths as UTF-8.
nlohmann::ordered_json OutcomesJson(const std::string& file, const Outcomes& outcomes);

// The same as one line of JSON.
std::string FormatOutcomesJson(const std::string& file, const Outcomes& outcomes);

}  // namespace story
