// On Windows: a console control handler, which the system calls on a
// thread of its own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>

#include <boost/asio/post.hpp>

#include "server/stop_signals.h"

namespace server {
namespace {

// Null once the server is gone: a late event then finds nothing to stop.
std::atomic<boost::asio::io_context*> g_io{nullptr};
std::function<void()> g_stop;
HANDLE g_done = nullptr;
// Windows gives a closing console's handler about five seconds.
constexpr DWORD kCleanUpMs = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (boost::asio::io_context* io = g_io.load()) boost::asio::post(*io, g_stop);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) WaitForSingleObject(g_done, kCleanUpMs);
  return TRUE;
}

}  // namespace

struct StopSignals::Platform {};

StopSignals::StopSignals(boost::asio::io_context& io, std::function<void()> stop) {
  g_stop = std::move(stop);
  g_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_io = &io;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
  g_io = nullptr;
  SetEvent(g_done);
}

}  // namespace server
