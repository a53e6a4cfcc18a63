// The story checker: problems of a story file and of the main configuration
// file, each with a stable code and the line to look at, and a summary of the
// story with every path from the root.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/check_messages.h"
#include "story/story.h"
#include "term/named_files.h"

namespace story {

// What a file's bytes are encoded in, as far as the plugins care.
enum class FileEncoding { kGbk, kUtf8Bom, kUtf8, kInvalid };
// `bad_offset` gets the offset of the first byte that is not GBK (kInvalid).
FileEncoding DetectEncoding(std::string_view bytes, std::size_t* bad_offset);

// The UTF-8 file (with or without a BOM) as GBK with the BOM dropped; false
// when a character has no GBK form.
bool ConvertUtf8File(std::string_view bytes, std::string* gbk);

// The offset in a UTF-8 file of the first character that has no GBK form, or
// of the first byte that begins no UTF-8 character; npos when the file
// converts.
std::size_t FirstUnconvertible(std::string_view bytes);

// The UTF-8 character at `offset` as messages show it, with its code point
// so that a character that shows as nothing is still seen: “😀”（U+1F600）;
// or the byte that is no UTF-8.
std::string ShowUtf8Character(std::string_view bytes, std::size_t offset, Language language);

// Problems of a story file. `story` receives the tree when the file could be
// read as GBK.
std::vector<Diagnostic> CheckStory(const std::string& file, std::string_view bytes, Language language,
                                   std::optional<Story>* story);

// The bytes of the story file of a story name (GBK), or nothing when it does
// not exist.
using StoryReader = std::function<std::optional<std::string>(std::string_view story_name)>;

// What the main configuration file holds, for the line of a clean check.
struct ConfigFigures {
  std::size_t groups = 0;   // groups with an administrator list
  std::size_t playing = 0;  // groups that stand in a story now
};

// Where a group playing `story_name` stands, given the progress the file
// holds: the studio's groups stand where its unsaved edits will put them.
using ProgressOf = std::function<std::string(std::string_view story_name, const std::string& progress)>;

// Problems of the main configuration file. `figures` receives what the file
// holds when it could be read as GBK. Without `progress_of`, a group stands
// where the file says.
std::vector<Diagnostic> CheckMainConfig(const std::string& file, std::string_view bytes, Language language,
                                        const StoryReader& read_story, ConfigFigures* figures = nullptr,
                                        const ProgressOf& progress_of = {});

// The summary of the story file `file` (its name as the operator gave it)
// and the walk of every path, as lines of UTF-8 text. The node counts
// include the root [1].
std::vector<std::string> FormatSummary(const std::string& file, const Story& story, Language language);

// The one line that says a file has neither errors nor warnings, with what
// it holds: the story's node counts, or the main configuration file's groups.
std::string FormatClean(const std::string& file, const Story* story, const ConfigFigures* config,
                        const std::vector<Diagnostic>& diagnostics, Language language);

// The result of one file as one JSON object: its name, its diagnostics, and
// the story's summary and walk when a story is given.
std::string FormatJson(const std::string& file, const std::vector<Diagnostic>& diagnostics, const Story* story);

// The E000 diagnostic of a file that could not be read, on line 1 of `label`.
Diagnostic UnreadableDiagnostic(const std::string& label, const term::InputFile& file, Language language);

bool HasErrors(const std::vector<Diagnostic>& diagnostics);
// Errors or warnings: notes alone leave a file clean.
bool HasProblems(const std::vector<Diagnostic>& diagnostics);

}  // namespace story
