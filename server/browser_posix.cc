// Natively: xdg-open, when there is a display, in a process of its own that
// nobody waits for (a double fork, so it leaves no zombie behind).
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server/browser.h"
#include "term/system_message.h"

namespace server {

bool OpenWithDesktop(const std::string& path, std::string* error) {
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    *error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *error = term::SystemCallFailed("fork", errno);
    return false;
  }
  if (pid == 0) {
    if (fork() != 0) _exit(0);
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    close_range(3, ~0U, 0);
    execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace server
