// Natively: Asio's signal set.
#include <signal.h>

#include <boost/asio/signal_set.hpp>

#include "server/stop_signals.h"

namespace server {

struct StopSignals::Platform {
  // The set listens for SIGINT, SIGTERM and SIGHUP on `io` for as long as this object lives.
  explicit Platform(boost::asio::io_context& io) : signals(io, SIGINT, SIGTERM, SIGHUP) {}
  boost::asio::signal_set signals;
};

StopSignals::StopSignals(boost::asio::io_context& io, std::function<void()> stop)
    : platform_(std::make_unique<Platform>(io)) {
  // The wait completes once; `stop` runs only on success, so a wait cancelled when the set is
  // destroyed calls nothing.
  platform_->signals.async_wait([stop](const boost::system::error_code& ec, int) {
    if (!ec) stop();
  });
}

StopSignals::~StopSignals() = default;

}  // namespace server
