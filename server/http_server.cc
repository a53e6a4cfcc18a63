// One connection is one chain of asynchronous steps: read the header, check
// it, read the body, answer, and again while the client keeps it alive.
// A timer of our own limits the reading of a request, so that a client that
// sent part of one can still be told 408 (the stream's own time limit, which
// limits each answer, closes the socket).
#include "server/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/listener.h"
#include "server/request_fields.h"
#include "server/stop_signals.h"
#include "term/system_message.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct ServerState {
  explicit ServerState(ServerLimits l) : limits(l), acceptor(io), timer(io) {}
  ServerLimits limits;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer timer;
  std::chrono::seconds period{0};
  std::function<void()> tick;
  const RequestRouter* router = nullptr;
  std::size_t connections = 0;
  std::optional<StopSignals> signals;  // until the server is gone, after what its owner cleans up
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, ServerState* state)
      : stream_(std::move(socket)), state_(state), deadline_(stream_.get_executor()) {
    ++state_->connections;
  }
  ~Connection() { --state_->connections; }

  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_->limits.header_bytes));
    parser_->body_limit(state_->limits.body_bytes);
    stream_.expires_never();
    timed_out_ = false;
    deadline_.expires_after(state_->limits.request_time);
    deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->timed_out_ = true;
      beast::error_code ignored;
      self->stream_.socket().cancel(ignored);
    });
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
      self->OnHeader(ec, bytes);
    });
  }

 private:
  void OnHeader(beast::error_code ec, std::size_t bytes) {
    if (ec) {
      deadline_.cancel();
      return Failed(ec);
    }
    // The parser's own limit lets a header run on into the last buffer it
    // reads: the header's size itself decides.
    if (bytes > state_->limits.header_bytes) return Failed(http::error::header_limit);
    request_ = RequestFromFields(parser_->get());
    auto checked = state_->router->CheckHeader(request_);
    if (const HttpResponse* refusal = std::get_if<HttpResponse>(&checked))
      return Send(*refusal, false);  // the body stays unread
    admitted_ = std::move(std::get<Admitted>(checked));
    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
      auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
      http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
        if (ec) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    deadline_.cancel();
    if (ec) return Failed(ec);
    request_.body = std::move(parser_->get().body());
    Send(state_->router->Handle(request_, admitted_), parser_->get().keep_alive());
  }

  // A request that could not be read whole: the client hears why, where it
  // sent anything, and the connection ends.
  void Failed(beast::error_code ec) {
    const std::string target = parser_->is_header_done() ? std::string(parser_->get().target()) : "";
    if (ec == http::error::body_limit) return Send(state_->router->Refusal(413, "too_large", target), false);
    if (ec == http::error::header_limit) return Send(state_->router->Refusal(431, "header_too_large", target), false);
    if (timed_out_) {
      if (parser_->got_some() || buffer_.size() > 0) return Send(state_->router->Refusal(408, "timeout", target), false);
      return Close();
    }
    // Beast's own errors are the request's faults, but for a client that
    // simply went away; anything else is the connection's.
    const bool malformed = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                           ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (!malformed) return Close();
    return Send(state_->router->Refusal(400, "bad_request", target), false);
  }

  void Send(const HttpResponse& answer, bool keep_alive) {
    deadline_.cancel();
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(11);
    response->result(static_cast<unsigned>(answer.status));
    for (const auto& [name, value] : answer.headers) response->insert(name, value);
    if (!answer.content_type.empty()) response->set(http::field::content_type, answer.content_type);
    response->body() = answer.body;
    response->keep_alive(keep_alive);
    response->prepare_payload();
    stream_.expires_after(state_->limits.request_time);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keep_alive](beast::error_code ec, std::size_t) {
                        if (ec || !keep_alive) return self->Close();
                        self->ReadHeader();
                      });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  ServerState* state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpRequest request_;
  Admitted admitted_;  // what the header checks admitted of request_
  asio::steady_timer deadline_;  // of the request being read
  bool timed_out_ = false;
};

void Accept(ServerState* state) {
  state->acceptor.async_accept([state](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec && state->connections < state->limits.connections)
      std::make_shared<Connection>(std::move(socket), state)->ReadHeader();
    Accept(state);
  });
}

void Tick(ServerState* state) {
  state->timer.expires_after(state->period);
  state->timer.async_wait([state](beast::error_code ec) {
    if (ec) return;
    state->tick();
    Tick(state);
  });
}

}  // namespace

HttpServer::HttpServer(ServerLimits limits) : state_(std::make_unique<ServerState>(limits)) {}
HttpServer::~HttpServer() = default;

bool HttpServer::Listen(unsigned port, std::string* error) {
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
  beast::error_code ec;
  const char* call = "open";
  state_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) call = "setsockopt", PrepareListener(state_->acceptor, ec);
  if (!ec) call = "bind", state_->acceptor.bind(endpoint, ec);
  if (!ec) call = "listen", state_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = term::CallFailed(std::string(call) + " 127.0.0.1:" + std::to_string(port), term::ErrorCodeMessage(ec));
    return false;
  }
  return true;
}

unsigned HttpServer::port() const {
  beast::error_code ec;
  return state_->acceptor.local_endpoint(ec).port();
}

void HttpServer::Every(std::chrono::seconds period, std::function<void()> tick) {
  state_->period = period;
  state_->tick = std::move(tick);
}

void HttpServer::Run(const RequestRouter& router) {
  state_->router = &router;
  state_->signals.emplace(state_->io, [this] { Stop(); });
  Accept(state_.get());
  if (state_->tick) Tick(state_.get());
  state_->io.run();
}

void HttpServer::Stop() { state_->io.stop(); }

}  // namespace server
