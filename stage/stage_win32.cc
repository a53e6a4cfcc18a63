// On Windows: CreateProcessA with the arguments quoted the way the C
// runtime splits them again (term/command_line.h), then wait with a console
// control handler; the stage lock is a file opened without sharing.
#include <windows.h>

#include "term/command_line.h"
#include "stage/stage.h"

namespace stage {
namespace {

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

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string line = term::WindowsCommandLine(program, args);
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

bool StageLock::Hold(const std::filesystem::path& file) {
  // Created and held in one step; inherited by the staged program.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void StageLock::Release() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

bool StageLock::IsAbandoned(const std::filesystem::path& file) {
  // Without sharing, the file opens only when no process holds it.
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace stage
