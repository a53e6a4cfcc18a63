// The platform's profile-file routines, one call each: on Windows
// GetPrivateProfileStringA / WritePrivateProfileStringA, natively our own
// reader and writer that gives the same results.
#pragma once

#include "store/durable_file.h"
#include "text/text.h"

namespace store {

// Read buffer of the profile read: a value comes back as at most
// kProfileBufferSize - 1 bytes.
constexpr std::size_t kProfileBufferSize = 10240;

// The value of `key` in `section` of `file`, or the empty text when the file,
// the section or the key is missing. Never fails.
text::Text ProfileRead(const text::Text& file, const text::Text& section, const text::Text& key);

// Sets `key` of `section` to `value`, adding the key, the section and the file
// as needed. A null `key` removes the whole section. Failures are not
// reported; a failed write leaves the file as it was.
void ProfileWrite(const text::Text& file, const text::Text& section, const text::Text* key,
                  const text::Text* value);

// The same write for a caller who can tell a person why it failed (the
// tools): false, with the failed call and the system's error code. A write
// that changes nothing succeeds; a read-only file is refused ("access"). It
// replaces the file whole and durably on every platform (a temporary file
// moved over it), so that no crash of the writer leaves the file torn.
bool ProfileWriteReporting(const text::Text& file, const text::Text& section, const text::Text* key,
                           const text::Text* value, SystemError* error);

// The whole profile file for a tool that reads it while the plugins play:
// natively as it is (every write of ours replaces it whole); on Windows once
// no writer is in the middle of it, for the plugins' write rewrites the file
// in place. False when it cannot be read; `exists` false (and true returned)
// when there is none.
bool ProfileFileBytes(const text::Text& file, bool* exists, text::Text* bytes, SystemError* error);

enum class WriteIf { kWritten, kDiffers, kFailed };

// Compare and write: sets `key` of `section` to `value` only while a read of
// it gives `expected` (the empty text for a missing key); kDiffers, and what
// the read gives in `current`, when it holds something else. Natively the
// read and the write are one step under the lock that every profile write
// of ours takes; on Windows a write of another process between them is not
// excluded. kFailed fills `error` as ProfileWriteReporting does.
WriteIf ProfileWriteIf(const text::Text& file, const text::Text& section, const text::Text& key,
                       const text::Text& expected, const text::Text& value, text::Text* current, SystemError* error);

}  // namespace store
