// Natively: a program run with posix_spawn (searching PATH for a bare name)
// and waited for with the interrupt signals passed on to it; a child process
// by fork and exec with three pipes, its output polled.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "stage/process.h"
#include "term/system_message.h"

namespace stage {

struct ChildProcess::Handles {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
  bool waited = false;
  std::string ending;
};

namespace {

// The argument vector of exec and spawn: the program, its arguments and a
// null pointer, pointing into the strings given.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_program = 0;

// Ctrl-C in a terminal reaches the program by itself (it is in our process
// group); a signal sent to this process alone is passed on.
void PassOn(int signal) {
  if (g_program > 0) kill(static_cast<pid_t>(g_program), signal);
}

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// Reads what one pipe holds; false at its end.
bool Drain(int* fd, std::string* to) {
  char buffer[4096];
  const ssize_t n = read(*fd, buffer, sizeof buffer);
  if (n > 0) {
    to->append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  CloseFd(fd);
  return false;
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);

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

ChildProcess::ChildProcess() : handles_(std::make_unique<Handles>()) {}

ChildProcess::~ChildProcess() {
  if (handles_->pid > 0 && !handles_->waited) {
    Kill();
    Wait();
  }
  CloseFd(&handles_->in);
  CloseFd(&handles_->out);
  CloseFd(&handles_->err);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                         std::string* error) {
  // A child that stops reading must not end the server with SIGPIPE when
  // we write to it: the write fails with EPIPE instead.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2], exec_report[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
      pipe2(exec_report, O_CLOEXEC) != 0) {
    *error = term::SystemCallFailed("pipe2", errno);
    return false;
  }
  std::vector<char*> argv = ArgumentVector(program, args);

  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on. Everything above 2 closes,
    // the server's sockets among them (Asio opens them without close-on-exec).
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    const unsigned report = static_cast<unsigned>(exec_report[1]);  // closes at exec
    if (report > 3) close_range(3, report - 1, 0);
    close_range(report + 1, ~0U, 0);
    signal(SIGPIPE, SIG_DFL);
    int failure = 0;
    if (chdir(dir.c_str()) == 0) execv(program.c_str(), argv.data());
    failure = errno;
    (void)!write(report, &failure, sizeof failure);
    _exit(127);
  }
  const int fork_error = errno;
  for (int fd : {in[0], out[1], err[1], exec_report[1]}) close(fd);
  if (pid < 0) {
    for (int fd : {in[1], out[0], err[0], exec_report[0]}) close(fd);
    *error = term::SystemCallFailed("fork", fork_error);
    return false;
  }
  handles_->pid = pid;
  handles_->in = in[1];
  handles_->out = out[0];
  handles_->err = err[0];
  int failure = 0;
  ssize_t n;
  do n = read(exec_report[0], &failure, sizeof failure);
  while (n < 0 && errno == EINTR);
  close(exec_report[0]);
  if (n == static_cast<ssize_t>(sizeof failure)) {
    Wait();
    *error = term::SystemCallFailed("execv " + program, failure);
    return false;
  }
  return true;
}

bool ChildProcess::Write(std::string_view bytes) {
  while (!bytes.empty() && handles_->in >= 0) {
    const ssize_t n = write(handles_->in, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

ChildProcess::Output ChildProcess::Read(std::string* out, std::string* err, Clock::time_point deadline) {
  for (;;) {
    if (handles_->out < 0 && handles_->err < 0) return Output::kClosed;
    pollfd fds[2] = {{handles_->out, POLLIN, 0}, {handles_->err, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int ready = poll(fds, 2, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Output::kTimedOut;
    const std::size_t before = out->size() + err->size();
    if (fds[0].revents != 0) Drain(&handles_->out, out);
    if (fds[1].revents != 0) Drain(&handles_->err, err);
    if (out->size() + err->size() > before) return Output::kSome;
  }
}

void ChildProcess::Kill() {
  if (handles_->pid > 0 && !handles_->waited) kill(handles_->pid, SIGKILL);
}

std::string ChildProcess::Wait() {
  if (handles_->pid <= 0 || handles_->waited) return handles_->ending;
  CloseFd(&handles_->in);
  int status = 0;
  pid_t got;
  do got = waitpid(handles_->pid, &status, 0);
  while (got < 0 && errno == EINTR);
  handles_->waited = true;
  if (got < 0)
    handles_->ending = term::SystemCallFailed("waitpid", errno);
  else if (WIFEXITED(status))
    handles_->ending = "exit status " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    handles_->ending = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return handles_->ending;
}

}  // namespace stage
