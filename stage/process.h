// Other programs started from ours, in two ways: a program that runs on our
// own standard streams while we wait for it (the map's Graphviz, veldrin
// itself from a stage), and a child process whose standard streams are pipes
// of ours (the studio's playtests, each in a process of its own, so that
// whatever ends one ends nothing else). Both take the program and its
// arguments the same way, and their failures are told in UTF-8.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

// Runs `program` (a path, or a bare name searched on the PATH) with `args`
// (not including the program itself) on this process's standard streams and
// waits; the exit status, or -1 when it could not be started. An interrupt
// meanwhile (Ctrl-C, a request to terminate, the console or terminal
// closing) ends the program but not this process before the program has
// ended, so that the caller can clean up after it.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  ChildProcess();
  // Kills the process if it still runs and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (a path) with `args` (not including the program) in the
  // directory `dir`. The child inherits nothing else of ours: no socket and
  // no other child's pipe. On failure fills `error` (the call and the
  // system's reason) and returns false.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
             std::string* error);

  // Writes all of `bytes` to the child's standard input; false when the
  // child no longer reads it.
  bool Write(std::string_view bytes);

  enum class Output { kSome, kTimedOut, kClosed };
  // Waits until the child writes to its standard output or error, both are
  // closed, or `deadline` passes; appends what came to `out` and `err`.
  Output Read(std::string* out, std::string* err, Clock::time_point deadline);

  // Ends the process at once (it may have ended already).
  void Kill();
  // Waits for the end; how it ended, for a person: "exit status 255",
  // "signal 9 (Killed)", "exit code 0xC0000005".
  std::string Wait();

 private:
  struct Handles;  // the platform's process and pipes
  std::unique_ptr<Handles> handles_;
};

}  // namespace stage
