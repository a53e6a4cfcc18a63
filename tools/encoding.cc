// The strict GBK conversions, and the terminal conversions built on them.
#include "tools/encoding.h"

#include <cstdio>

#include "store/code_page.h"
#include "text/text.h"

namespace tools {
namespace {

// The tools convert thousands of texts at a time (every node of a story):
// one converter of each way per thread.
bool Convert(store::CodePageConverter& converter, std::string_view in, std::string* out) {
  // Convert writes *out only after the converter succeeds, so on failure the caller's string keeps
  // whatever it already held.
  text::Text converted;
  if (!converter.Convert(in, &converted)) return false;
  out->assign(converted.data(), converted.size());
  return true;
}

std::string HexByte(unsigned char b) {
  char buf[8];
  // The text is a backslash, an x and two upper-case hex digits, five bytes with the terminator,
  // within the eight-byte buffer; the byte 0x8F gives \x8F.
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  return buf;
}

}  // namespace

bool GbkToUtf8(std::string_view in, std::string* out) {
  // Each thread builds its own converter on its first call and reuses it for every later call on
  // that thread.
  thread_local store::CodePageConverter converter(store::CodePage::kGbk, store::CodePage::kUtf8);
  return Convert(converter, in, out);
}

bool Utf8ToGbk(std::string_view in, std::string* out) {
  thread_local store::CodePageConverter converter(store::CodePage::kUtf8, store::CodePage::kGbk);
  return Convert(converter, in, out);
}

std::size_t GbkCharSize(std::string_view gbk, std::size_t at) {
  // Needs at < gbk.size(). A lead byte in the last position counts as one byte, so the caller
  // never steps past the end.
  return text::IsLeadByte(gbk[at]) && at + 1 < gbk.size() ? 2 : 1;
}

std::string ShowGbk(std::string_view gbk) {
  std::string out;
  if (GbkToUtf8(gbk, &out)) return out;
  out.clear();
  // Character by character: a character that will not convert is shown as its first byte in hex,
  // and only that byte is consumed, so its second byte is tried again as the start of the next
  // character; a lone lead byte 0x81 at the end shows as \x81.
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
  // end counts the bytes of the first `characters` characters: for "ab" then one two-byte
  // character, with characters = 2, end is 2, and the ellipsis is added because 2 < 4.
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
      // UTF-8 with no GBK form is written in the native encoding instead.
      return ToNativeTerminal(utf8);
    }
    case Terminal::kNative:
      break;
  }
  // Reached by kNative and by any value outside the enum.
  return ToNativeTerminal(utf8);
}

std::string FromTerminal(Terminal terminal, std::string_view bytes) {
  switch (terminal) {
    case Terminal::kUtf8:
      return std::string(bytes);
    case Terminal::kGbk:
      // Bytes that are not GBK come back as \xNN text instead of a failure.
      return ShowGbk(bytes);
    case Terminal::kNative:
      break;
  }
  return FromNativeTerminal(bytes);
}

}  // namespace tools
