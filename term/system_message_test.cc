// An error code is told in the words of its category: the system's and the C
// runtime's through our own wording (UTF-8 on every platform), a category of
// the same name from another library the same way, any other by its own
// words.
#include "term/system_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace term {
namespace {

// A category of a library of its own, as Boost's system and generic
// categories are when they become std::error_code on some platforms.
class NamedCategory : public std::error_category {
 public:
  explicit NamedCategory(const char* name) : name_(name) {}
  const char* name() const noexcept override { return name_; }
  std::string message(int code) const override { return "own words " + std::to_string(code); }

 private:
  const char* name_;
};

TEST(ErrorCodeMessage, TellsEachCategoryInItsOwnWords) {
  using Code = std::error_code;
  const NamedCategory system("system"), generic("generic"), other("other");
  EXPECT_EQ(SystemMessage(ENOENT), ErrorCodeMessage(Code(ENOENT, std::system_category())));
  EXPECT_EQ(SystemMessage(ENOENT), ErrorCodeMessage(Code(ENOENT, system)));
  EXPECT_EQ(ErrnoMessage(EACCES), ErrorCodeMessage(Code(EACCES, std::generic_category())));
  EXPECT_EQ(ErrnoMessage(EACCES), ErrorCodeMessage(Code(EACCES, generic)));
  EXPECT_EQ("own words 7", ErrorCodeMessage(Code(7, other)));
}

TEST(SystemCallFailed, NamesTheCallAndTheReason) {
  EXPECT_EQ("open 127.0.0.1:80: gone", CallFailed("open 127.0.0.1:80", "gone"));
  EXPECT_EQ("fork: " + SystemMessage(EAGAIN), SystemCallFailed("fork", EAGAIN));
}

}  // namespace
}  // namespace term
