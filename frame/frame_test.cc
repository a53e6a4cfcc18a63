// The info blocks byte for byte.
#include <gtest/gtest.h>

#include "frame/info_block.h"
#include "text/text.h"

namespace frame {
namespace {

// Compares the whole block as one Text, so any changed byte, lost "\r\n" or dropped empty line
// fails the test.
TEST(InfoBlock, OstrelleByteForByte) {
  EXPECT_EQ(text::Text("Veldrin\r\n2.0\r\nTamsiel\r\n\xCC\xF9\xB0\xC9\xD3\xCE\xCF\xB7Veldrin\r\n"
                       "#\xBF\xAA\xCA\xBC\r\n+\xC3\xB0\xCF\xD5\xD3\xCE\xCF\xB7\r\n\r\nplugmain\r\n1\r\n\xBC\xD9\r\n"),
            OstrelleInfoBlock());
}

// Lines two, three and the last four are the same bytes as in the Ostrelle block; the other lines
// differ.
TEST(InfoBlock, BrannickByteForByte) {
  EXPECT_EQ(text::Text("Brannick\r\n2.0\r\nTamsiel\r\n\xBF\xAA\xCA\xBCVeldrin\r\n"
                       "#\xD1\xA1\xD4\xF1\r\n+\xC4\xE3\xB5\xC4\xD1\xA1\xD4\xF1\r\n\r\nplugmain\r\n1\r\n\xBC\xD9\r\n"),
            BrannickInfoBlock());
}

}  // namespace
}  // namespace frame
