// Opening the studio's address in the operator's default browser.
#pragma once

#include <filesystem>
#include <string>

namespace server {

// The address goes to the browser through a page in a file only the
// operator can read, which sends the browser on to it: the address carries
// the access token, and a command line (the desktop's opener, the browser)
// is there for every user of the machine to read. The file goes with the
// object.
class BrowserPage {
 public:
  BrowserPage() = default;
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // Writes the page that leads to `url` and asks the desktop to open it,
  // without waiting for the browser. False, with the reason in `error`
  // (UTF-8), when there is no desktop to ask or it could not be asked; the
  // caller has printed the address anyway.
  bool Open(const std::string& url, std::string* error);

 private:
  std::filesystem::path folder_;
};

// Platform part: asks the desktop to open the file `path` (as the program
// names files) with the program it opens such files with.
bool OpenWithDesktop(const std::string& path, std::string* error);

}  // namespace server
