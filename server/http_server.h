// The studio's HTTP server: Boost.Beast on one Asio thread, on 127.0.0.1
// only. Connections are served asynchronously (a browser keeps several
// open), while every answer is made on that one thread, one at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/request_router.h"

namespace server {

struct ServerLimits {
  std::size_t body_bytes = 8 * 1024 * 1024;
  std::size_t header_bytes = 16 * 1024;
  // A request, from its first byte to its last, and an answer must each
  // pass within this time; an idle kept-alive connection is closed after it.
  std::chrono::seconds request_time{30};
  // Connections beyond these are closed at once.
  std::size_t connections = 64;
};

struct ServerState;

class HttpServer {
 public:
  explicit HttpServer(ServerLimits limits = {});
  ~HttpServer();

  // Listens on 127.0.0.1:`port` (0: a free port the system picks). False,
  // with the call and the system's reason in `error`, when it cannot.
  bool Listen(unsigned port, std::string* error);
  unsigned port() const;

  // Calls `tick` on the server's thread every `period` while it runs.
  void Every(std::chrono::seconds period, std::function<void()> tick);

  // Serves with `router` until the operator stops the program (Ctrl+C, a
  // termination signal, the console window closed) or Stop is called.
  void Run(const RequestRouter& router);
  void Stop();

 private:
  std::unique_ptr<ServerState> state_;
};

}  // namespace server
