// Tests of the code-page conversions.
#include "store/code_page.h"

#include <gtest/gtest.h>

#include "store/code_page_cases.h"
#include "tests/support/hex.h"

namespace store {
namespace {

using test_support::Hex;

// Each case gives both code pages, the input and whether conversion must succeed; outputs are
// compared as hex so mismatched bytes show.
TEST(ConvertCodePage, ConvertsValidTextsAndRefusesInvalidOnes) {
  for (const auto& c : cases::kCodePageCases) {
    text::Text out;
    // ASSERT stops at the first case whose success differs, and the input's hex identifies it.
    ASSERT_EQ(c.ok, ConvertCodePage(c.from, c.to, c.in, &out)) << Hex(c.in);
    if (c.ok) {
      EXPECT_EQ(Hex(c.out), Hex(text::View(out))) << Hex(c.in);
    }
  }
}

}  // namespace
}  // namespace store
