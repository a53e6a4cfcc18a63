// Opening an address in the operator's default browser.
#pragma once

#include <string>

namespace server {

// Asks the desktop to open `url` and does not wait for the browser. False,
// with the reason in `error` (UTF-8), when there is no desktop to ask or it
// could not be asked; the caller has printed the address anyway.
bool OpenInBrowser(const std::string& url, std::string* error);

}  // namespace server
