// On Windows: the stage lock is a file opened without sharing, and the
// program is placed in a stage by a copy.
#include <windows.h>

#include "stage/stage.h"

namespace stage {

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

void PlaceProgram(const std::filesystem::path& program, const std::filesystem::path& to, std::error_code& ec) {
  std::filesystem::copy_file(program, to, ec);
}

}  // namespace stage
