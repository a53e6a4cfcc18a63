// The shortest edit between two texts' characters (Myers, "An O(ND)
// Difference Algorithm and Its Variations"), with the path kept for each
// number of edits so that it can be walked back.
#include "studio/text_diff.h"

#include <algorithm>
#include <cstdint>

#include "text/text.h"

namespace studio {
namespace {

// A character as one number (its one or two bytes), and where it lies.
struct Char {
  std::uint32_t code;
  std::size_t at, size;
  bool operator==(const Char& o) const { return code == o.code; }
};

std::vector<Char> Chars(std::string_view t) {
  std::vector<Char> out;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t size = text::CharSize(t, i);
    std::uint32_t code = static_cast<unsigned char>(t[i]);
    if (size == 2) code = 0x10000u | code << 8 | static_cast<unsigned char>(t[i + 1]);
    out.push_back({code, i, size});
    i += size;
  }
  return out;
}

// The edit as one step per character, from the start: '=' both keep it,
// '-' `a` loses it, '+' `b` gains it. Empty when more than `most` characters
// would be deleted and inserted.
std::string ShortestEdit(const Char* a, int n, const Char* b, int m, int most) {
  const int offset = most + 1;
  std::vector<int> v(2 * static_cast<std::size_t>(most) + 3, 0);
  // trace[d]: v before step d, for k from -(d + 1) to d + 1.
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= most && found < 0; ++d) {
    trace.emplace_back(v.begin() + offset - d - 1, v.begin() + offset + d + 2);
    for (int k = -d; k <= d; k += 2) {
      int x = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1]
                                                                           : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return {};
  std::string steps;
  int x = n, y = m;
  for (int d = found; d >= 0; --d) {
    const std::vector<int>& before = trace[static_cast<std::size_t>(d)];
    const auto at = [&](int k) { return before[static_cast<std::size_t>(k + d + 1)]; };
    const int k = x - y;
    const int previous_k = k == -d || (k != d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
    const int previous_x = d == 0 ? 0 : at(previous_k), previous_y = d == 0 ? 0 : previous_x - previous_k;
    for (; x > previous_x && y > previous_y; --x, --y) steps += '=';
    if (d > 0) steps += x == previous_x ? '+' : '-';
    x = previous_x;
    y = previous_y;
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

}  // namespace

std::vector<TextPiece> DiffText(std::string_view before, std::string_view after) {
  const std::vector<Char> a = Chars(before), b = Chars(after);
  std::size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const int n = static_cast<int>(a.size() - head - tail), m = static_cast<int>(b.size() - head - tail);
  std::string steps = ShortestEdit(a.data() + head, n, b.data() + head, m, std::min(n + m, kMostEditsShown));
  if (steps.empty() && n + m > 0) steps = std::string(static_cast<std::size_t>(n), '-') + std::string(static_cast<std::size_t>(m), '+');
  steps = std::string(head, '=') + steps + std::string(tail, '=');

  // Runs the texts keep, and the changes between them.
  struct Run {
    bool same;
    std::string deleted, inserted;  // a run kept is in `deleted` (and `inserted`) alike
    std::size_t deleted_chars = 0, inserted_chars = 0;
  };
  std::vector<Run> runs;
  std::size_t i = 0, j = 0;  // characters of a and b passed
  for (const char step : steps) {
    const bool same = step == '=';
    if (runs.empty() || runs.back().same != same) runs.push_back({same, "", "", 0, 0});
    Run& run = runs.back();
    if (step != '+') run.deleted += before.substr(a[i].at, a[i].size), ++run.deleted_chars, ++i;
    if (step != '-') run.inserted += after.substr(b[j].at, b[j].size), ++run.inserted_chars, ++j;
  }
  // A run kept between two changes that is shorter than each of them is
  // part of one change: a text rewritten reads as one change, not as
  // scattered characters that happen to agree.
  for (std::size_t k = 1; k + 1 < runs.size();) {
    const Run &left = runs[k - 1], &kept = runs[k], &right = runs[k + 1];
    const std::size_t length = kept.deleted_chars;
    if (!kept.same || length >= std::max(left.deleted_chars, left.inserted_chars) ||
        length >= std::max(right.deleted_chars, right.inserted_chars)) {
      ++k;
      continue;
    }
    Run joined{false, left.deleted + kept.deleted + right.deleted, left.inserted + kept.inserted + right.inserted,
               left.deleted_chars + length + right.deleted_chars, left.inserted_chars + length + right.inserted_chars};
    runs.erase(runs.begin() + static_cast<long>(k), runs.begin() + static_cast<long>(k) + 2);
    runs[k - 1] = std::move(joined);
    k = 1;  // the joined change may now swallow a run next to it
  }
  std::vector<TextPiece> pieces;
  for (const Run& run : runs) {
    if (run.same) {
      pieces.push_back({TextPiece::kSame, run.deleted});
      continue;
    }
    if (!run.deleted.empty()) pieces.push_back({TextPiece::kDeleted, run.deleted});
    if (!run.inserted.empty()) pieces.push_back({TextPiece::kInserted, run.inserted});
  }
  return pieces;
}

}  // namespace studio
