// The fatal error report's text and exit, and the allocator that ends in it.
#include "base/fatal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/allocator.h"

// Under AddressSanitizer a failed allocation must come back as null, as it
// does from the platform's allocator, for the report to be tested.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace base {
namespace {

// The whole report must be the stderr output, so the patterns are anchored.
TEST(FatalReportDeathTest, CodeAndMessage) {
  EXPECT_EXIT(FatalReport(6, "x"), testing::ExitedWithCode(255),
              "^\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n"
              "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA" "6\r\n\r\n"
              "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBAx\r\n$");
}

TEST(FatalReportDeathTest, NeitherCodeNorMessage) {
  EXPECT_EXIT(FatalReport(kNoCode, nullptr), testing::ExitedWithCode(255),
              "^\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n$");
}

TEST(FatalReportDeathTest, AllocationFailureNamesTheBytes) {
  EXPECT_EXIT(Allocator<char>().allocate(SIZE_MAX / 2), testing::ExitedWithCode(255),
              "\xB7\xD6\xC5\xE4 " + std::to_string(SIZE_MAX / 2) +
                  " \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!\r\n$");
}

}  // namespace
}  // namespace base
