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

// The file as it stands once no writer is in the middle of it. The plugins'
// write rewrites the file in place: a read in the middle of that meets the
// file cut short, and no sharing mode of its keeps that read out. A file is
// taken as settled when two reads a moment apart agree, and it is empty only
// when there is none; else it is read again, for a second at most.
bool ReadSettled(const text::Text& file, bool* exists, text::Text* out, SystemError* error) {
  constexpr int kTries = 60;
  text::Text again;
  bool still = false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (!ReadWhole(file, exists, out, error)) return false;
    Sleep(15);
    if (!ReadWhole(file, &still, &again, error)) return false;
    const bool whole = !*exists || (!out->empty() && (out->back() == '\n' || out->back() == '\r'));
    if (still == *exists && again == *out && whole) return true;
  }
  return Fail("ReadFile", ERROR_LOCK_VIOLATION, error);
}

// Moves `temporary` over `file` if `file` still holds `bytes`: true, and
// `moved` whether it did. Tried again for a moment while another program
// (the host's plugins, a virus scanner) has the file open.
bool MoveIfUnchanged(const text::Text& temporary, const text::Text& file, const text::Text& bytes, bool* moved,
                     SystemError* error) {
  text::Text now;
  bool exists = false;
  for (int attempt = 0;; ++attempt) {
    if (!ReadWhole(file, &exists, &now, error)) return false;
    if (now != bytes) {
      DeleteFileA(temporary.c_str());
      *moved = false;
      return true;
    }
    if (MoveFileExA(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      *moved = true;
      return true;
    }
    const DWORD code = GetLastError();
    const bool busy = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || code == ERROR_LOCK_VIOLATION;
    if (!busy || attempt >= 20) {
      DeleteFileA(temporary.c_str());
      return Fail("MoveFileExA", code, error);
    }
    Sleep(50);
  }
}

// The value a read of `key` gives in `bytes`.
text::Text ValueIn(const text::Text& bytes, const text::Text& section, const text::Text& key) {
  return ReadProfileValue(text::View(bytes), text::View(section), text::View(key), kProfileBufferSize);
}

WriteIf Rewrite(const text::Text& file, const text::Text& section, const text::Text* key, const text::Text* value,
                const text::Text* expected, text::Text* current, SystemError* error) {
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    Fail("CreateFileA", ERROR_ACCESS_DENIED, error);
    return WriteIf::kFailed;
  }
  if (!MayReplace(file, error)) return WriteIf::kFailed;  // a read-only file stays as it is
  // No lock keeps the plugins' own writes out. The file is looked at again
  // just before it is replaced, and a change since starts over; and a plugin
  // that read the file before the replace and wrote it after would take the
  // key back: it is looked at once more afterwards.
  constexpr int kTries = 20;
  bool exists = false;
  text::Text bytes, again, edited;
  for (int attempt = 0;; ++attempt) {
    if (!ReadSettled(file, &exists, &bytes, error)) return WriteIf::kFailed;
    if (expected != nullptr) {
      *current = ValueIn(bytes, section, *key);
      if (*current != *expected) return WriteIf::kDiffers;
    }
    const std::string_view key_view = key ? text::View(*key) : std::string_view();
    const std::string_view value_view = value ? text::View(*value) : std::string_view();
    if (!EditProfile(text::View(bytes), text::View(section), key ? &key_view : nullptr, value ? &value_view : nullptr,
                     &edited))
      return WriteIf::kWritten;  // nothing to change
    // The temporary on disk first, and the file looked at right before the
    // move: a plugin's write in between starts the write over.
    const text::Text temporary = TemporaryBeside(file);
    bool moved = false;
    if (!WriteTemporaryDurably(file, temporary, text::View(edited), error) ||
        !MoveIfUnchanged(temporary, file, bytes, &moved, error))
      return WriteIf::kFailed;
    if (!moved) {
      if (attempt + 1 < kTries) continue;
      Fail("MoveFileExA", ERROR_LOCK_VIOLATION, error);  // the file never held still
      return WriteIf::kFailed;
    }
    if (key == nullptr || value == nullptr) return WriteIf::kWritten;
    // Taken back to what it held before (a plugin wrote what it had read
    // before the move): written again. Anything else is a later write.
    Sleep(30);
    bool still = false;
    if (!ReadSettled(file, &still, &again, error)) return WriteIf::kFailed;
    if (ValueIn(again, section, *key) != ValueIn(bytes, section, *key) || attempt + 1 == kTries)
      return WriteIf::kWritten;
  }
}

}  // namespace

bool ProfileFileBytes(const text::Text& file, bool* exists, text::Text* bytes, SystemError* error) {
  return ReadSettled(file, exists, bytes, error);
}

bool ProfileWriteReporting(const text::Text& file, const text::Text& section, const text::Text* key,
                           const text::Text* value, SystemError* error) {
  return Rewrite(file, section, key, value, nullptr, nullptr, error) == WriteIf::kWritten;
}

WriteIf ProfileWriteIf(const text::Text& file, const text::Text& section, const text::Text& key,
                       const text::Text& expected, const text::Text& value, text::Text* current, SystemError* error) {
  return Rewrite(file, section, &key, &value, &expected, current, error);
}

}  // namespace store
