// On Windows: the temporary file flushed with FlushFileBuffers and moved over
// the file with MoveFileExA, which waits until the move is on disk.
#include <windows.h>

#include "store/durable_file.h"

namespace store {
namespace {

// Reads GetLastError, so it must run right after the failing call, before another call can change
// that code.
bool Fail(const char* call, SystemError* error) {
  error->call = call;
  error->code = static_cast<int>(GetLastError());
  return false;
}

bool WriteAll(HANDLE file, std::string_view bytes, SystemError* error) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so more than 1 GiB is written in pieces and the loop
    // continues with what is left.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return Fail("WriteFile", error);
    bytes.remove_prefix(written);
  }
  // The bytes reach the disk before any move, so a crash never leaves a renamed but empty file.
  return FlushFileBuffers(file) || Fail("FlushFileBuffers", error);
}

}  // namespace

// A missing file passes, so a new file may be created; only the read-only attribute refuses.
bool MayReplace(const text::Text& path, SystemError* error) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);  // a read-only file stays as it is
    return Fail("access", error);
  }
  return true;
}

// The target path and `like` are unused here: no mode or owner is copied on Windows.
bool WriteTemporaryDurably(const text::Text&, const text::Text& temporary, std::string_view bytes,
                           SystemError* error, const text::Text*) {
  // Share mode 0 keeps others out while writing; CREATE_ALWAYS overwrites a leftover temporary of
  // the same name.
  const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail("CreateFileA", error);
  const bool ok = WriteAll(file, bytes, error);
  CloseHandle(file);
  // The error was recorded already, so the delete cannot change the reported code.
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

bool MoveOverDurably(const text::Text& temporary, const text::Text& path, SystemError* error) {
  if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  // Recorded before DeleteFileA, which could overwrite the last error.
  Fail("MoveFileExA", error);
  DeleteFileA(temporary.c_str());
  return false;
}

bool ReplaceFileDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                        SystemError* error, const text::Text* like) {
  // Refusal comes first, so a read-only target never gets a temporary file.
  return MayReplace(path, error) && WriteTemporaryDurably(path, temporary, bytes, error, like) &&
         MoveOverDurably(temporary, path, error);
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(GetCurrentProcessId()); }

}  // namespace store
