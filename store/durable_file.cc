// The names of the temporary files of durable writes.
#include "store/durable_file.h"

#include <atomic>
#include <string>

#include "store/file_name.h"

namespace store {
namespace {

// Shared by both functions, so every name TemporaryBeside builds passes IsTemporaryName.
constexpr std::string_view kEnding = ".writing";

}  // namespace

// Natively, "cfg/a.ini" in process 42 on its first call gives "cfg/.a.ini.42-1.writing"; the
// atomic counter keeps threads of one process apart.
text::Text TemporaryBeside(const text::Text& path) {
  static std::atomic<unsigned> count{0};
  const std::size_t separator = LastDirectorySeparator(text::View(path));
  const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
  return text::Concat({std::string_view(path).substr(0, name), ".", std::string_view(path).substr(name), ".",
                       std::to_string(CurrentProcessId()), "-", std::to_string(++count), kEnding});
}

bool IsTemporaryName(std::string_view file_name) {
  if (file_name.size() <= kEnding.size() + 1 || file_name.front() != '.' ||
      file_name.substr(file_name.size() - kEnding.size()) != kEnding)
    return false;
  // ".<name>.<process id>-<count>" before the ending.
  std::string_view rest = file_name.substr(0, file_name.size() - kEnding.size());
  // True only for a non-empty run of ASCII digits.
  const auto digits = [](std::string_view v) {
    return !v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Searched from the right, so a name with its own dots or dashes still works; dot > 0 keeps the
  // leading dot from counting as the one before the process id.
  const std::size_t dash = rest.rfind('-'), dot = rest.rfind('.');
  return dash != std::string_view::npos && dot != std::string_view::npos && dot > 0 && dot < dash &&
         digits(rest.substr(dot + 1, dash - dot - 1)) && digits(rest.substr(dash + 1));
}

}  // namespace store
