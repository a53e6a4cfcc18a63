// Natively: SO_REUSEADDR, which only lets a new listener past the old
// connections' TIME_WAIT.
#include "server/listener.h"

namespace server {

void PrepareListener(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec) {
  acceptor.set_option(boost::asio::socket_base::reuse_address(true), ec);
}

}  // namespace server
