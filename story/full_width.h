// The full-width forms of GBK that Chinese input methods type where the
// game files want ASCII, found and folded by characters.
#pragma once

#include <string>
#include <string_view>

namespace story {

constexpr char kFullWidthSpace[] = "\xA1\xA1";  // 　
constexpr char kFullWidthEquals[] = "\xA3\xBD";  // ＝

// Where `character` (one GBK character) first stands in `gbk` as a
// character of its own, or npos.
std::size_t FindCharacter(std::string_view gbk, std::string_view character);

std::string WithoutFullWidthSpaces(std::string_view gbk);

// The full-width digits ０-９ (0xA3B0-0xA3B9) as ASCII digits; `found` tells
// whether there were any.
std::string FoldFullWidthDigits(std::string_view gbk, bool* found);

// A line that would be a section header but for full-width brackets: "【12】",
// "［12］", or one of them with an ASCII bracket. `fixed` gets the header as
// the plugins need it, "[12]" (full-width digits folded too).
bool FullWidthHeader(std::string_view line, std::string* fixed);

// Blanks dropped and full-width forms folded onto ASCII: the texts an author
// takes for equal although the ending test compares bytes.
std::string LooseForm(std::string_view gbk);

}  // namespace story
