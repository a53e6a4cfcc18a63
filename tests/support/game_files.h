// The game files as the handlers find them, for the tests and test hosts.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// The main configuration file of the run directory, in the platform's form.
std::string MainConfigFile();

// The story file of a story name (code page 936), in the platform's form.
std::string StoryFile(std::string_view story_name);

// A value of the main configuration file, as the handlers read it.
std::string MainValue(std::string_view section, std::string_view key);

}  // namespace test_support
