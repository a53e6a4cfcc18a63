// Natively: paths are the bytes of the texts.
#include "term/native_path.h"

namespace term {

std::filesystem::path PathFromText(const std::string& text) { return std::filesystem::path(text); }

std::string TextFromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace term
