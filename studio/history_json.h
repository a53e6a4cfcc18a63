// The versions of a story and their comparison in JSON (UTF-8), as the API
// answers them (studio/API.md, History).
#pragma once

#include <nlohmann/json.hpp>

#include "studio/story_history.h"

namespace studio {

// {"id", "kind", "name": null or the snapshot's, "made_at": null or the
// time, "size"}.
nlohmann::json VersionJson(const StoryVersion& version);

// {"same", "added": [{"path", "text"}], "removed": […], "moved": [{"a", "b",
// "nodes", "text"}], "changed": [{"a", "b", "text": PIECES}], "start": null
// or PIECES, "ending": …}; PIECES: [["=", "…"], ["-", "…"], ["+", "…"]].
nlohmann::json ComparisonJson(const StoryComparison& comparison);

}  // namespace studio
