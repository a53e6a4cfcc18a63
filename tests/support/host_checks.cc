// Printed and flushed at once, so that the lines before a crash are kept.
#include "tests/support/host_checks.h"

#include <cstdio>

#include "tests/support/hex.h"

namespace test_support {
namespace {

int g_failures = 0;

}  // namespace

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

void CheckEqual(const std::string& got, const std::string& want, const std::string& what) {
  Check(got == want, what);
  if (got == want) return;
  std::printf("     got  %s\n     want %s\n", Hex(got).c_str(), Hex(want).c_str());
  std::fflush(stdout);
}

int ReportFailures() {
  std::printf("%d failed\n", g_failures);
  std::fflush(stdout);
  return g_failures == 0 ? 0 : 1;
}

}  // namespace test_support
