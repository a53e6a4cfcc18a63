// Natively: write, fsync, rename, and the directory flushed so that the
// rename itself survives a power cut. The calls go through the table that
// tests replace to make one of them fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/durable_file.h"
#include "store/profile_posix_calls.h"

namespace store {
namespace {

bool Fail(const char* call, SystemError* error) {
  error->call = call;
  error->code = errno;
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = MutableProfileSystemCalls().write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The directory that holds `path`, to flush after the rename.
text::Text DirectoryOf(const text::Text& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == text::Text::npos) return ".";
  return slash == 0 ? text::Text("/") : path.substr(0, slash);
}

bool WriteTemporary(int fd, const text::Text& path, const text::Text* like, std::string_view bytes,
                    SystemError* error) {
  struct stat old;
  if (stat(path.c_str(), &old) == 0 || (like != nullptr && stat(like->c_str(), &old) == 0)) {
    // The owner may be refused to one who is not root; the file is then
    // theirs, which is no reason to give up.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    if (fchmod(fd, old.st_mode & 07777) != 0) return Fail("fchmod", error);
  }
  if (!WriteAll(fd, bytes)) return Fail("write", error);
  if (MutableProfileSystemCalls().fsync(fd) != 0) return Fail("fsync", error);
  return true;
}

}  // namespace

bool MayReplace(const text::Text& path, SystemError* error) {
  struct stat target;
  if (stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
      ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0)) {
    errno = EACCES;  // a read-only file stays as it is, also for root
    return Fail("access", error);
  }
  return true;
}

bool WriteTemporaryDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                           SystemError* error, const text::Text* like) {
  // Its mode is set before the first byte is written.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Fail("open", error);
  bool ok = WriteTemporary(fd, path, like, bytes, error);
  if (close(fd) != 0 && ok) ok = Fail("close", error);
  if (!ok) {
    const int code = errno;
    unlink(temporary.c_str());
    errno = code;
  }
  return ok;
}

bool MoveOverDurably(const text::Text& temporary, const text::Text& path, SystemError* error) {
  if (MutableProfileSystemCalls().rename(temporary.c_str(), path.c_str()) != 0) {
    Fail("rename", error);
    unlink(temporary.c_str());
    errno = error->code;
    return false;
  }
  const int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    MutableProfileSystemCalls().fsync(dir);
    close(dir);
  }
  return true;
}

bool ReplaceFileDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                        SystemError* error, const text::Text* like) {
  return MayReplace(path, error) && WriteTemporaryDurably(path, temporary, bytes, error, like) &&
         MoveOverDurably(temporary, path, error);
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace store
