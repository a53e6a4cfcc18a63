// The fields of a request that Beast has read which the studio's checks and
// routes look at.
#pragma once

#include <boost/beast/http.hpp>

#include "server/request_router.h"

namespace server {

// Everything but the body, which the caller adds once it is read.
HttpRequest RequestFromFields(const boost::beast::http::request<boost::beast::http::string_body>& message);

}  // namespace server
