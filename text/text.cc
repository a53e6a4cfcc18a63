// The text operations: byte arithmetic and the character walk.
#include "text/text.h"

#include <algorithm>

namespace text {
namespace {

// Reads s.size() bytes from t at i without a bounds check, so callers must keep i + s.size()
// within t. Find, Replace and Split do this by looping only while n - i >= k. With ignore_case,
// every byte is folded, including the second byte of a two-byte character.
bool MatchesAt(std::string_view t, std::size_t i, std::string_view s, bool ignore_case) {
  for (std::size_t j = 0; j < s.size(); ++j) {
    const char a = t[i + j], b = s[j];
    if (ignore_case ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
  }
  return true;
}

// One step of the character walk from byte i: the next character start, or
// npos when a lead byte stands last and so ends the walk.
std::size_t NextCharacter(std::string_view t, std::size_t i) {
  // t[i] must be in range. Every caller calls this only while i < t.size().
  if (!IsLeadByte(t[i])) return i + 1;
  if (i + 1 == t.size()) return std::string_view::npos;
  return i + 2;
}

// Builds a Text from the bytes of the view, using the Text allocator.
Text Copy(std::string_view t) { return Text(t.data(), t.size()); }

}  // namespace

// Counts bytes, not characters, so a two-byte character counts 2.
std::int32_t Length(std::string_view t) { return static_cast<std::int32_t>(t.size()); }

// Compares bytes as unsigned, so "\x80" sorts after "a". When one text is a proper beginning of
// the other, the shorter one is the smaller.
int Compare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Adds up the part sizes first, so the output buffer is reserved once before the parts are
// appended.
Text Concat(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (auto p : parts) total += p.size();
  Text out;
  out.reserve(total);
  for (auto p : parts) out.append(p.data(), p.size());
  return out;
}

// Converts start to the 0-based index b. An empty s gives 1, not b + 1, while byte b exists.
// Example: "abcabc", "bc", start 3 gives b = 2. The match fails at 2 and at 3 and succeeds at 4,
// so the result is 5.
std::int32_t Find(std::string_view t, std::string_view s, std::int32_t start, bool ignore_case) {
  const std::size_t n = t.size(), k = s.size();
  const std::size_t b = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (k == 0) return b < n ? 1 : -1;
  std::size_t i = b;
  // The walk begins at b even if b is a second byte. After that it steps by characters, so a match
  // that starts at a second byte further on is skipped.
  while (i < n && n - i >= k) {
    if (MatchesAt(t, i, s, ignore_case)) return static_cast<std::int32_t>(i + 1);
    i = NextCharacter(t, i);
    // A lead byte in the last position is tried first, while at least k bytes remain, and only
    // then ends the search with -1.
    if (i == std::string_view::npos) return -1;
  }
  return -1;
}

// The arithmetic is 64-bit, so pos + count - 1 cannot overflow. Example: "abc", pos 2, count
// 2147483647 gives last = 3 and a length of 2, which is "bc".
Text Mid(std::string_view t, std::int32_t pos, std::int32_t count) {
  const std::int64_t n = static_cast<std::int64_t>(t.size());
  if (pos < 1 || pos > n || count <= 0) return Text();
  const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(pos) + count - 1, n);
  return Copy(t.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(last - pos + 1)));
}

// Matches do not overlap and the output is never scanned again. Example: "aaa" with "aa" replaced
// by "b" gives "ba".
Text Replace(std::string_view t, std::string_view s, std::string_view r) {
  if (t.empty() || s.empty()) return Copy(t);
  const std::size_t n = t.size(), k = s.size();
  Text out;
  out.reserve(n);
  std::size_t i = 0;
  while (n - i >= k) {
    if (MatchesAt(t, i, s, false)) {
      out.append(r.data(), r.size());
      i += k;
      continue;
    }
    const std::size_t next = NextCharacter(t, i);
    // This case is reached only when s is one byte long, because a lead byte at n - 1 leaves fewer
    // than k bytes for any longer s.
    if (next == std::string_view::npos) return out;  // the lone lead byte is dropped
    out.append(t.data() + i, next - i);
    i = next;
  }
  // The tail that is shorter than s is copied unchanged, including a lead byte at its end.
  out.append(t.data() + i, n - i);
  return out;
}

// begin marks where the current member starts. A separator at the end leaves begin == n, so no
// empty member is added. Example: "|" gives {""}.
TextList Split(std::string_view t, std::string_view sep) {
  TextList members;
  if (t.empty()) return members;
  if (sep.empty()) {
    members.push_back(Copy(t));
    return members;
  }
  const std::size_t n = t.size(), k = sep.size();
  std::size_t i = 0, begin = 0;
  while (n - i >= k) {
    if (MatchesAt(t, i, sep, false)) {
      members.push_back(Copy(t.substr(begin, i - begin)));
      i += k;
      begin = i;
      continue;
    }
    i = NextCharacter(t, i);
    // Stopping here keeps the bytes from begin onward as the last member, lone lead byte included.
    if (i == std::string_view::npos) break;
  }
  if (begin < n) members.push_back(Copy(t.substr(begin)));
  return members;
}

// When there is no zero byte, find returns npos and substr keeps the whole block.
Text BytesToText(std::string_view block) { return Copy(block.substr(0, block.find('\0'))); }

Text TextBetween(std::string_view t, std::string_view start_marker, std::string_view end_marker) {
  // Plain 32-bit arithmetic on unchecked results: a missing start marker
  // makes the text begin at byte a-1, as the callers of 取文本之间 expect.
  const std::int32_t a = Length(start_marker);
  // Example: "ab{cd}ef" with the markers "{" and "}". Find gives 3, and adding a gives s = 4. A
  // missing start marker gives -1 + a. For "abc}def" with "{{" that is s = 1, so the result is
  // "abc".
  const std::int32_t s = Find(t, start_marker, kNoStart, true) + a;
  // The end marker is searched only from s onward. When it is missing, e = -1 makes the count
  // negative, and Mid returns the empty text.
  const std::int32_t e = Find(t, end_marker, s, true);
  return Mid(t, s, e - s);
}

// The passes run in a fixed order, each over the result of the previous one. Example: backslash,
// backslash, r, r. The third pass removes the backslash-r pair at byte 1 and keeps byte 0 and the
// last r. That leaves a new backslash-r, which stays because each pass looks only once.
Text Strip(Text& v) {
  static constexpr std::string_view kPasses[] = {" ", "\r\n", "\\r", "\\n"};
  for (auto removed : kPasses) v = Replace(View(v), removed, {});
  // Returns a copy, so the caller's v and the result have separate buffers.
  return v;
}

}  // namespace text
