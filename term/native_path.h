// Paths from the narrow texts the program gets and gives (natively UTF-8, on
// Windows the ANSI code page), and back. Platform part.
#pragma once

#include <filesystem>
#include <string>

namespace term {

std::filesystem::path PathFromText(const std::string& text);
std::string TextFromPath(const std::filesystem::path& path);

}  // namespace term
