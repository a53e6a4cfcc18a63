// Windows: the tools' profile writes. They rewrite the file with the same
// format rules as the native writer and replace it durably: the system's
// write, which the plugins use, rewrites the file in place, and a crash in
// the middle of it would leave the file empty or torn.
#include <windows.h>

#include "store/profile.h"
#include "store/profile_read.h"
#include "store/profile_rewrite.h"

namespace store {
namespace {

bool Fail(const char* call, DWORD code, SystemError* error) {
  error->call = call;
  error->code = static_cast<int>(code);
  return false;
}

// The whole file; `exists` false when there is none.
bool ReadWhole(const text::Text& file, bool* exists, text::Text* out, SystemError* error) {
  const HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *exists = false;
    return code == ERROR_FILE_NOT_FOUND || Fail("CreateFileA", code, error);
  }
  *exists = true;
  out->clear();
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) out->append(buffer, got);
  if (!ok) Fail("ReadFile", GetLastError(), error);
  CloseHandle(h);
  return ok;
}

// The durable replace, tried again for a moment while another program (the
// host's plugins, a virus scanner) has the file open.
bool ReplaceRetrying(const text::Text& file, std::string_view bytes, SystemError* error) {
  for (int attempt = 0;; ++attempt) {
    if (ReplaceFileDurably(file, TemporaryBeside(file), bytes, error)) return true;
    const bool busy = error->code == ERROR_SHARING_VIOLATION || error->code == ERROR_ACCESS_DENIED ||
                      error->code == ERROR_LOCK_VIOLATION;
    if (!busy || attempt >= 20) return false;
    Sleep(50);
  }
}

WriteIf Rewrite(const text::Text& file, const text::Text& section, const text::Text* key, const text::Text* value,
                const text::Text* expected, text::Text* current, SystemError* error) {
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    Fail("CreateFileA", ERROR_ACCESS_DENIED, error);
    return WriteIf::kFailed;
  }
  if (!MayReplace(file, error)) return WriteIf::kFailed;  // a read-only file stays as it is
  // No lock keeps the plugins' own writes out: the file is read again just
  // before it is replaced, and a change since the first read starts over.
  constexpr int kTries = 20;
  bool exists = false;
  text::Text bytes, again, edited;
  if (!ReadWhole(file, &exists, &bytes, error)) return WriteIf::kFailed;
  for (int attempt = 0;; ++attempt) {
    if (expected != nullptr) {
      *current = ReadProfileValue(text::View(bytes), text::View(section), text::View(*key), kProfileBufferSize);
      if (*current != *expected) return WriteIf::kDiffers;
    }
    const std::string_view key_view = key ? text::View(*key) : std::string_view();
    const std::string_view value_view = value ? text::View(*value) : std::string_view();
    if (!EditProfile(text::View(bytes), text::View(section), key ? &key_view : nullptr, value ? &value_view : nullptr,
                     &edited))
      return WriteIf::kWritten;  // nothing to change
    bool still = false;
    if (!ReadWhole(file, &still, &again, error)) return WriteIf::kFailed;
    if (again == bytes || attempt + 1 == kTries)
      return ReplaceRetrying(file, text::View(edited), error) ? WriteIf::kWritten : WriteIf::kFailed;
    bytes.swap(again);
  }
}

}  // namespace

bool ProfileWriteReporting(const text::Text& file, const text::Text& section, const text::Text* key,
                           const text::Text* value, SystemError* error) {
  return Rewrite(file, section, key, value, nullptr, nullptr, error) == WriteIf::kWritten;
}

WriteIf ProfileWriteIf(const text::Text& file, const text::Text& section, const text::Text& key,
                       const text::Text& expected, const text::Text& value, text::Text* current, SystemError* error) {
  return Rewrite(file, section, &key, &value, &expected, current, error);
}

}  // namespace store
