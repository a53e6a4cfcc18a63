// Natively: spawn (searching PATH for a bare name) and wait with the
// interrupt signals passed on to the program; the stage lock is a file lock.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "stage/stage.h"

namespace stage {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_program = 0;

// Ctrl-C in a terminal reaches the program by itself (it is in our process
// group); a signal sent to this process alone is passed on.
void PassOn(int signal) {
  if (g_program > 0) kill(static_cast<pid_t>(g_program), signal);
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The interrupts wait while the program starts, so that none is lost
  // between the start and the moment PassOn knows the program.
  sigset_t interrupts, before;
  sigemptyset(&interrupts);
  for (int s : kInterrupts) sigaddset(&interrupts, s);
  sigprocmask(SIG_BLOCK, &interrupts, &before);
  struct sigaction pass_on {}, old[3];
  pass_on.sa_handler = PassOn;
  sigemptyset(&pass_on.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kInterrupts[i], &pass_on, &old[i]);

  // The program starts with the usual signal mask and handlers.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &before);
  posix_spawnattr_setsigdefault(&attributes, &interrupts);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be started (not on the PATH,
  // say) as its own failure, not as the child's exit status.
  const bool started = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ) == 0;
  posix_spawnattr_destroy(&attributes);
  if (started) g_program = pid;
  sigprocmask(SIG_SETMASK, &before, nullptr);

  int status = 0;
  bool waited = started;
  while (started && waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      waited = false;
      break;
    }
  }
  g_program = 0;
  for (int i = 0; i < 3; ++i) sigaction(kInterrupts[i], &old[i], nullptr);
  if (!waited) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool StageLock::Hold(const std::filesystem::path& file) {
  // Locked under another name first and then renamed, so that nobody sees
  // the lock file before it is held. Not closed on exec: the staged program
  // holds it too.
  const std::filesystem::path fresh = file.string() + ".new";
  const int fd = open(fresh.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(fresh.c_str(), file.c_str()) != 0) {
    close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void StageLock::Release() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
}

bool StageLock::IsAbandoned(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

}  // namespace stage
