// The C runtime splits a command line at blanks outside quotes; 2n
// backslashes before a quote stand for n, 2n+1 for n and a literal quote,
// and backslashes elsewhere stand for themselves.
#include "term/command_line.h"

namespace term {
namespace {

std::string Quote(const std::string& a) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = Quote(program);
  for (const std::string& a : args) line += " " + Quote(a);
  return line;
}

}  // namespace term
