// Natively: the profile routines over POSIX files. Reads go to the file every
// time; a write replaces the whole file at once (a temporary file in the same
// directory, flushed to disk and renamed over the old one) while holding a
// lock on the directory, so no reader sees a torn file and no two writers
// lose each other's update.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "store/durable_file.h"
#include "store/profile.h"
#include "store/profile_read.h"
#include "store/profile_rewrite.h"
#include "store/profile_posix_calls.h"

namespace store {
namespace {

// Reads the whole file into `out`; false when it cannot be opened.
bool ReadAll(int fd, text::Text* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  out->resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == out->size()) out->resize(out->size() + 4096);
    const ssize_t n = read(fd, &(*out)[got], out->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out->resize(got);
  return true;
}

bool LoadFile(const char* path, text::Text* out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadAll(fd, out);
  close(fd);
  return ok;
}

// Holds an exclusive lock on a directory for its lifetime. The lock sits on
// the directory itself, not on the file (which the rename replaces) and not
// on a lock file (which would lie about in the operator's folder).
class DirectoryLock {
 public:
  explicit DirectoryLock(const text::Text& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A file reached through a symbolic link is replaced where it really lies.
text::Text RealTarget(const text::Text& file) {
  struct stat st;
  if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
  char* real = realpath(file.c_str(), nullptr);
  if (real == nullptr) return file;
  text::Text out(real);
  std::free(real);
  return out;
}

void SplitPath(const text::Text& file, text::Text* dir, text::Text* base) {
  const std::size_t slash = file.rfind('/');
  if (slash == text::Text::npos) {
    *dir = ".";
    *base = file;
  } else {
    *dir = slash == 0 ? text::Text("/") : file.substr(0, slash);
    *base = file.substr(slash + 1);
  }
}

// The temporary file of a write beside `file`. Its name is fixed: only the
// lock holder uses it, and one left by a killed writer is simply overwritten
// next time.
text::Text TemporaryFile(const text::Text& dir, const text::Text& base) {
  return text::Concat({text::View(dir), "/.", text::View(base), ".writing"});
}

bool Fail(const char* call, int code, SystemError* error) {
  error->call = call;
  error->code = code;
  return false;
}

// Buffers for the bytes of files, kept between calls so that reading or
// rewriting a file of ordinary size costs no fresh pages each time. The
// library owns them, not the threads: a thread-local object with a destructor
// would keep the library loaded after dlclose for as long as the thread
// lives, and a host could never unload the plugin. A buffer that grew past
// kKeptBufferBytes is given back at once, so one 50 MB story does not stay
// in the host's memory; no more than kKeptBuffers wait for the next call.
constexpr std::size_t kKeptBufferBytes = 8 << 20;
constexpr std::size_t kKeptBuffers = 4;

class BufferPool {
 public:
  // A buffer of earlier calls with its contents, or a new empty one.
  text::Text Take() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (free_.empty()) return text::Text();
    text::Text buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }
  void GiveBack(text::Text buffer) {
    if (buffer.capacity() > kKeptBufferBytes) return;
    const std::lock_guard<std::mutex> hold(mutex_);
    if (free_.size() < kKeptBuffers) free_.push_back(std::move(buffer));
  }

 private:
  std::mutex mutex_;
  std::vector<text::Text> free_;
};

// A buffer of the pool for the length of one call.
class KeptBuffer {
 public:
  KeptBuffer() : text_(Pool().Take()) {}
  ~KeptBuffer() { Pool().GiveBack(std::move(text_)); }
  KeptBuffer(const KeptBuffer&) = delete;
  KeptBuffer& operator=(const KeptBuffer&) = delete;

  text::Text& operator*() { return text_; }
  text::Text* operator->() { return &text_; }

 private:
  // Destroyed with the library's other objects when it is unloaded.
  static BufferPool& Pool() {
    static BufferPool pool;
    return pool;
  }
  text::Text text_;
};

}  // namespace

ProfileSystemCalls& MutableProfileSystemCalls() {
  static ProfileSystemCalls calls{::write, ::fsync, ::rename};
  return calls;
}

text::Text ProfileRead(const text::Text& file, const text::Text& section, const text::Text& key) {
  // Filled anew by every read, so no content is ever served from it twice.
  KeptBuffer bytes;
  if (!LoadFile(file.c_str(), &*bytes)) return text::Text();
  return ReadProfileValue(text::View(*bytes), text::View(section), text::View(key), kProfileBufferSize);
}

namespace {

// The write of ProfileWriteReporting and ProfileWriteIf, under the lock: with
// `expected`, only while a read of `key` gives it (else kDiffers, and the
// value in `current`).
WriteIf Rewrite(const text::Text& file, const text::Text& section, const text::Text* key, const text::Text* value,
                const text::Text* expected, text::Text* current, SystemError* error) {
  const auto fail = [error](const char* call, int code) {
    Fail(call, code, error);
    return WriteIf::kFailed;
  };
  if (file.empty()) return fail("open", ENOENT);
  const text::Text target = RealTarget(file);
  text::Text dir, base;
  SplitPath(target, &dir, &base);
  if (base.empty()) return fail("open", EISDIR);
  const DirectoryLock lock(dir);
  if (!lock.held()) return fail("open", errno);  // no such directory: nothing is written

  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail("stat", errno);  // a file out of reach is not a missing one
  if (exists && !S_ISREG(st.st_mode)) return fail("open", EISDIR);
  if (exists && !MayReplace(target, error)) return WriteIf::kFailed;  // a read-only file stays as it is
  KeptBuffer bytes, edited;
  bytes->clear();
  if (exists && !LoadFile(target.c_str(), &*bytes)) return fail("read", errno);
  if (expected != nullptr) {
    *current = ReadProfileValue(text::View(*bytes), text::View(section), text::View(*key), kProfileBufferSize);
    if (*current != *expected) return WriteIf::kDiffers;
  }

  const std::string_view key_view = key ? text::View(*key) : std::string_view();
  const std::string_view value_view = value ? text::View(*value) : std::string_view();
  if (!EditProfile(text::View(*bytes), text::View(section), key ? &key_view : nullptr, value ? &value_view : nullptr,
                   &*edited))
    return WriteIf::kWritten;  // nothing to change
  return ReplaceFileDurably(target, TemporaryFile(dir, base), text::View(*edited), error) ? WriteIf::kWritten
                                                                                         : WriteIf::kFailed;
}

}  // namespace

bool ProfileFileBytes(const text::Text& file, bool* exists, text::Text* bytes, SystemError* error) {
  *exists = !file.empty() && access(file.c_str(), F_OK) == 0;
  if (!*exists) return true;
  if (LoadFile(file.c_str(), bytes)) return true;
  return Fail("read", errno, error);
}

bool ProfileWriteReporting(const text::Text& file, const text::Text& section, const text::Text* key,
                           const text::Text* value, SystemError* error) {
  return Rewrite(file, section, key, value, nullptr, nullptr, error) == WriteIf::kWritten;
}

WriteIf ProfileWriteIf(const text::Text& file, const text::Text& section, const text::Text& key,
                       const text::Text& expected, const text::Text& value, text::Text* current, SystemError* error) {
  return Rewrite(file, section, &key, &value, &expected, current, error);
}

void ProfileWrite(const text::Text& file, const text::Text& section, const text::Text* key,
                  const text::Text* value) {
  SystemError ignored;
  ProfileWriteReporting(file, section, key, value, &ignored);
}

}  // namespace store
