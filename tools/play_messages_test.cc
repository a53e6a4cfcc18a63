// veldrin play's message table: every row fills both its texts with exactly
// the values it names, under a key of its own.
#include "tools/play_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tools {
namespace {

TEST(PlayMessages, EveryRowIsWellFormed) {
  std::set<std::string> keys;
  for (const term::Message& row : PlayMessages()) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.key << " twice";
    EXPECT_EQ("", term::RowFault(row));
  }
}

}  // namespace
}  // namespace tools
