// On Windows: CreateProcessA with a command line that the C runtime splits
// back into the arguments given. A program run while we wait shares our
// console, with a console control handler of ours meanwhile; a child process
// gets three anonymous pipes that alone are inherited (a handle list) and no
// console window, its output polled with PeekNamedPipe, since anonymous pipes
// cannot wait with a time-out.
#include <windows.h>

#include <cstdio>

#include "stage/process.h"
#include "term/encoding.h"
#include "term/system_message.h"

namespace stage {

struct ChildProcess::Handles {
  HANDLE process = nullptr;
  HANDLE in = nullptr, out = nullptr, err = nullptr;
  bool waited = false;
  std::string ending;
};

namespace {

// The C runtime splits a command line at blanks outside quotes; 2n
// backslashes before a quote stand for n, 2n+1 for n and a literal quote,
// and backslashes elsewhere stand for themselves.
std::string Quote(const std::string& a) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// The program and its arguments, each quoted, so that the C runtime's
// splitting gives them back unchanged.
std::string CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = Quote(program);
  for (const std::string& a : args) line += " " + Quote(a);
  return line;
}

// While a program runs: Ctrl-C and Ctrl-Break reach it (it shares our
// console) and end it, and this process only waits for that. When the console
// closes (or the user logs off), the system ends this process once the
// handler returns: the handler waits, so that the thread that ran the
// program removes what it leaves and ends the process itself.
BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  Sleep(INFINITE);
  return TRUE;
}

void CloseIfOpen(HANDLE* h) {
  if (*h != nullptr) CloseHandle(*h);
  *h = nullptr;
}

// A pipe whose end `ours` only this process holds; `theirs` is inheritable.
bool MakePipe(HANDLE* ours, HANDLE* theirs, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
  *ours = child_reads ? write_end : read_end;
  *theirs = child_reads ? read_end : write_end;
  SetHandleInformation(*ours, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Reads what one pipe holds; false at its end.
bool Drain(HANDLE* pipe, std::string* to, bool* got) {
  DWORD available = 0;
  if (!PeekNamedPipe(*pipe, nullptr, 0, nullptr, &available, nullptr)) {
    CloseIfOpen(pipe);
    return false;
  }
  while (available > 0) {
    char buffer[4096];
    DWORD n = 0;
    if (!ReadFile(*pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr) || n == 0) {
      CloseIfOpen(pipe);
      return false;
    }
    to->append(buffer, n);
    available -= n;
    *got = true;
  }
  return true;
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string line = CommandLine(program, args);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No application name: a bare name such as "dot" is searched like a command.
  SetConsoleCtrlHandler(OnControl, TRUE);
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    SetConsoleCtrlHandler(OnControl, FALSE);
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  SetConsoleCtrlHandler(OnControl, FALSE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

ChildProcess::ChildProcess() : handles_(std::make_unique<Handles>()) {}

ChildProcess::~ChildProcess() {
  if (handles_->process != nullptr && !handles_->waited) {
    Kill();
    Wait();
  }
  CloseIfOpen(&handles_->in);
  CloseIfOpen(&handles_->out);
  CloseIfOpen(&handles_->err);
  CloseIfOpen(&handles_->process);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                         std::string* error) {
  HANDLE child_in = nullptr, child_out = nullptr, child_err = nullptr;
  if (!MakePipe(&handles_->in, &child_in, true) || !MakePipe(&handles_->out, &child_out, false) ||
      !MakePipe(&handles_->err, &child_err, false)) {
    *error = term::SystemCallFailed("CreatePipe", static_cast<int>(GetLastError()));
    CloseIfOpen(&child_in);
    CloseIfOpen(&child_out);
    return false;
  }
  HANDLE inherited[3] = {child_in, child_out, child_err};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string attributes(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(&attributes[0]);
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = child_in;
  startup.StartupInfo.hStdOutput = child_out;
  startup.StartupInfo.hStdError = child_err;
  DWORD flags = CREATE_NO_WINDOW;
  if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                nullptr)) {
    startup.lpAttributeList = list;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  std::string line = CommandLine(program, args);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr, dir.c_str(),
                                      &startup.StartupInfo, &process);
  const DWORD start_error = GetLastError();
  if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(list);
  for (HANDLE h : inherited) CloseHandle(h);
  if (!started) {
    *error = term::SystemCallFailed("CreateProcess " + term::Utf8FromArgument(program), static_cast<int>(start_error));
    return false;
  }
  CloseHandle(process.hThread);
  handles_->process = process.hProcess;
  return true;
}

bool ChildProcess::Write(std::string_view bytes) {
  while (!bytes.empty() && handles_->in != nullptr) {
    DWORD n = 0;
    if (!WriteFile(handles_->in, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0) return false;
    bytes.remove_prefix(n);
  }
  return bytes.empty();
}

ChildProcess::Output ChildProcess::Read(std::string* out, std::string* err, Clock::time_point deadline) {
  for (;;) {
    bool got = false;
    if (handles_->out != nullptr) Drain(&handles_->out, out, &got);
    if (handles_->err != nullptr) Drain(&handles_->err, err, &got);
    if (got) return Output::kSome;
    if (handles_->out == nullptr && handles_->err == nullptr) return Output::kClosed;
    if (Clock::now() >= deadline) return Output::kTimedOut;
    Sleep(5);
  }
}

void ChildProcess::Kill() {
  if (handles_->process != nullptr && !handles_->waited) TerminateProcess(handles_->process, 1);
}

std::string ChildProcess::Wait() {
  if (handles_->process == nullptr || handles_->waited) return handles_->ending;
  CloseIfOpen(&handles_->in);
  WaitForSingleObject(handles_->process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(handles_->process, &code);
  handles_->waited = true;
  char text[32];
  // Small codes are a program's own; large ones are the system's, as NTSTATUS.
  if (code < 0x10000)
    std::snprintf(text, sizeof text, "exit code %lu", static_cast<unsigned long>(code));
  else
    std::snprintf(text, sizeof text, "exit code 0x%08lX", static_cast<unsigned long>(code));
  handles_->ending = text;
  return handles_->ending;
}

}  // namespace stage
