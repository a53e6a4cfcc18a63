// How the operator stops the server: natively SIGINT (Ctrl+C), SIGTERM and
// SIGHUP (the terminal closed); on Windows Ctrl+C, Ctrl+Break, and the
// console window closed, a log-off or a shut-down.
#pragma once

#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>

namespace server {

class StopSignals {
 public:
  // Calls `stop` on `io`'s thread when the operator stops the program.
  StopSignals(boost::asio::io_context& io, std::function<void()> stop);
  // Windows ends a process whose console window closes as soon as the
  // handler returns; the handler waits for this object's end (a few seconds
  // at most), so that what the program cleans up before is done.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace server
