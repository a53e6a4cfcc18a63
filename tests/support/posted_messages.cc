// A record is a line: the milliseconds, a tab, the group, a tab, the
// message's byte count, a tab, the message bytes (which may hold CR LF).
#include "tests/support/posted_messages.h"

#include "tests/support/bytes.h"

namespace test_support {

std::vector<PostedMessage> ReadPostedMessages(const std::string& record_file) {
  const std::string all = ReadBytes(record_file);
  std::vector<PostedMessage> out;
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t t1 = all.find('\t', at);
    const std::size_t t2 = t1 == std::string::npos ? t1 : all.find('\t', t1 + 1);
    const std::size_t t3 = t2 == std::string::npos ? t2 : all.find('\t', t2 + 1);
    if (t3 == std::string::npos) break;
    const std::size_t n = std::stoul(all.substr(t2 + 1, t3 - t2 - 1));
    if (t3 + 1 + n > all.size()) break;
    out.push_back({std::stoll(all.substr(at, t1 - at)), all.substr(t1 + 1, t2 - t1 - 1), all.substr(t3 + 1, n)});
    at = t3 + 1 + n + 1;
  }
  return out;
}

}  // namespace test_support
