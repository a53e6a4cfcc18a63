// The strict GBK conversions, and the terminal conversions built on them.
#include "term/encoding.h"

#include <algorithm>
#include <cstdio>

#include "store/code_page.h"
#include "store/profile_encoding.h"
#include "text/text.h"

namespace term {
namespace {

// The tools convert thousands of texts at a time (every node of a story):
// one converter of each way per thread.
// Both code pages spell the ASCII range alike, and most of what passes
// through here (paths, keys, numbers) is ASCII: no converter for it.
bool IsAscii(std::string_view in) {
  return std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool Convert(store::CodePageConverter& converter, std::string_view in, std::string* out) {
  if (IsAscii(in)) {
    out->assign(in.data(), in.size());
    return true;
  }
  text::Text converted;
  if (!converter.Convert(in, &converted)) return false;
  out->assign(converted.data(), converted.size());
  return true;
}

std::string HexByte(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  return buf;
}

}  // namespace

bool GbkToUtf8(std::string_view in, std::string* out) {
  thread_local store::CodePageConverter converter(store::CodePage::kGbk, store::CodePage::kUtf8);
  return Convert(converter, in, out);
}

bool Utf8ToGbk(std::string_view in, std::string* out) {
  thread_local store::CodePageConverter converter(store::CodePage::kUtf8, store::CodePage::kGbk);
  return Convert(converter, in, out);
}

bool GbkFromArgument(std::string_view argument, std::string* gbk) { return Utf8ToGbk(Utf8FromArgument(argument), gbk); }

std::size_t Utf8CharSize(std::string_view b, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(b[i]);
  std::size_t n = 0;
  // The range of the second byte: tighter after E0, ED, F0 and F4, which
  // would otherwise begin overlong forms, surrogates or code points beyond
  // U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > b.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(b[i + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

std::size_t Utf8MarkSize(std::string_view bytes) {
  return store::DetectProfileEncoding(bytes) == store::ProfileEncoding::kUtf8
             ? store::ByteOrderMark(store::ProfileEncoding::kUtf8).size()
             : 0;
}

bool IsUtf8(std::string_view b) {
  for (std::size_t i = 0, n = 0; i < b.size(); i += n)
    if ((n = Utf8CharSize(b, i)) == 0) return false;
  return true;
}

std::size_t GbkCharSize(std::string_view gbk, std::size_t at) { return text::CharSize(gbk, at); }

std::string ShowGbk(std::string_view gbk) {
  std::string out;
  if (GbkToUtf8(gbk, &out)) return out;
  out.clear();
  while (!gbk.empty()) {
    const std::size_t n = GbkCharSize(gbk, 0);
    std::string one;
    if (GbkToUtf8(gbk.substr(0, n), &one)) {
      out += one;
      gbk.remove_prefix(n);
    } else {
      out += HexByte(static_cast<unsigned char>(gbk[0]));
      gbk.remove_prefix(1);
    }
  }
  return out;
}

std::string ShowGbkOpening(std::string_view gbk, std::size_t characters) {
  std::size_t end = 0;
  for (std::size_t n = 0; end < gbk.size() && n < characters; ++n) end += GbkCharSize(gbk, end);
  return ShowGbk(gbk.substr(0, end)) + (end < gbk.size() ? "…" : "");
}

std::string ToTerminal(Terminal terminal, std::string_view utf8) {
  switch (terminal) {
    case Terminal::kUtf8:
      return std::string(utf8);
    case Terminal::kGbk: {
      std::string out;
      if (Utf8ToGbk(utf8, &out)) return out;
      return ToNativeTerminal(utf8);
    }
    case Terminal::kNative:
      break;
  }
  return ToNativeTerminal(utf8);
}

std::string FromTerminal(Terminal terminal, std::string_view bytes) {
  switch (terminal) {
    case Terminal::kUtf8:
      return std::string(bytes);
    case Terminal::kGbk:
      return ShowGbk(bytes);
    case Terminal::kNative:
      break;
  }
  return FromNativeTerminal(bytes);
}

}  // namespace term
