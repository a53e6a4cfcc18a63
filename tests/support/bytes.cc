// Bytes of texts and files, through the C library so that the same narrow
// paths work on both platforms.
#include "tests/support/bytes.h"

#include <cstdio>
#include <cstdlib>

#include "term/encoding.h"

namespace test_support {

std::string Own(const text::Text& t) { return std::string(t.data(), t.size()); }

std::string ReadBytes(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Gbk(std::string_view utf8) {
  std::string out;
  if (!term::Utf8ToGbk(utf8, &out)) {
    std::fprintf(stderr, "a fixture without a GBK form: %.*s\n", static_cast<int>(utf8.size()), utf8.data());
    std::abort();
  }
  return out;
}

std::string WithCrLf(std::string_view lines) {
  std::string out;
  for (char c : lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace test_support
