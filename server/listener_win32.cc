// On Windows: SO_EXCLUSIVEADDRUSE, so that no other program binds the port
// while the studio listens on it.
#include <winsock2.h>

#include "server/listener.h"

namespace server {

void PrepareListener(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& ec) {
  using ExclusiveAddressUse = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(ExclusiveAddressUse(true), ec);
}

}  // namespace server
