// The checks of the test host programs: each one printed as "ok" or "FAIL"
// with what it checked, the failures counted for the exit status.
#pragma once

#include <string>

namespace test_support {

void Check(bool ok, const std::string& what);

// On a mismatch, both texts follow in hex.
void CheckEqual(const std::string& got, const std::string& want, const std::string& what);

// Prints how many checks failed; the host program's exit status: 0 when
// every check held, else 1.
int ReportFailures();

}  // namespace test_support
