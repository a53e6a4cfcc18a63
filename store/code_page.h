// Conversions between the encodings a game file or file name can be in: code
// page 936 (GBK), UTF-8 and UTF-16 of either byte order.
#pragma once

#include <string_view>

#include "text/text.h"

namespace store {

enum class CodePage { kGbk, kUtf8, kUtf16Le, kUtf16Be };

// Strict: on success stores the converted bytes in *out and returns true;
// false (and *out unspecified) when `in` is not valid in `from` or holds a
// character that `to` cannot represent. An empty text converts to an empty one.
bool ConvertCodePage(CodePage from, CodePage to, std::string_view in, text::Text* out);

// The same conversion kept ready for many texts, for a program that converts
// thousands of them (natively an iconv descriptor, which is costly to open).
// One converter serves one thread at a time.
class CodePageConverter {
 public:
  CodePageConverter(CodePage from, CodePage to);
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  // As ConvertCodePage.
  bool Convert(std::string_view in, text::Text* out);

 private:
  CodePage from_, to_;
  void* handle_ = nullptr;  // the platform's, when it keeps one
};

}  // namespace store
