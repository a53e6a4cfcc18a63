// How the studio's listening socket is set up on each platform, before it
// is bound. Platform part.
#pragma once

#include <boost/asio/ip/tcp.hpp>

namespace server {

// Natively the port can be listened on again at once after a stop (a closed
// connection's TIME_WAIT would hold it for a minute); on Windows, where the
// same option would let another program take the port from under us, no
// other socket may bind it.
void PrepareListener(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec);

}  // namespace server
