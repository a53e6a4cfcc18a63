// The page that leads the browser to the studio's address, in a folder of
// the operator's alone in the system's temporary folder.
#include "server/browser.h"

#include <fstream>
#include <random>

#include "term/encoding.h"
#include "term/native_path.h"
#include "term/system_message.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// The address in an HTML attribute and text: it holds only characters of a
// URL, of which these two would break out.
std::string Escaped(const std::string& url) {
  std::string out;
  for (char c : url) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

}  // namespace

BrowserPage::~BrowserPage() {
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool BrowserPage::Open(const std::string& url, std::string* error) {
  std::error_code ec;
  folder_ = fs::temp_directory_path(ec) / ("veldrin-studio-" + std::to_string(std::random_device()()));
  if (!ec) fs::create_directory(folder_, ec);
  if (!ec) fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
  const fs::path page = folder_ / "open.html";
  if (!ec) {
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    fs::permissions(page, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    const std::string href = Escaped(url);
    out << "<!doctype html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" << href
        << "\">\n<title>veldrin studio</title>\n<p><a href=\"" << href << "\">veldrin studio</a></p>\n";
    if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
  }
  if (ec) {
    *error = term::CallFailed(term::Utf8FromArgument(term::TextFromPath(page)), term::ErrorCodeMessage(ec));
    return false;
  }
  return OpenWithDesktop(term::TextFromPath(page), error);
}

}  // namespace server
