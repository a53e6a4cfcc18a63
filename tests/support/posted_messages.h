// The messages our host library (tests/game/cqapi.cc) recorded as posted.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct PostedMessage {
  long long ms;  // of the steady clock, when it was posted
  std::string group;
  std::string message;
};

// The records of the file named by CQAPI_RECORD, in order; none when it does
// not exist. A record cut short at the end is left out.
std::vector<PostedMessage> ReadPostedMessages(const std::string& record_file);

}  // namespace test_support
