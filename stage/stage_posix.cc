// Natively: the stage lock is a file lock, and the program is placed in a
// stage by a hard link where it can be.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "stage/stage.h"

namespace stage {

bool StageLock::Hold(const std::filesystem::path& file) {
  // Locked under another name first and then renamed, so that nobody sees
  // the lock file before it is held. Not closed on exec: the staged program
  // holds it too.
  const std::filesystem::path fresh = file.string() + ".new";
  const int fd = open(fresh.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(fresh.c_str(), file.c_str()) != 0) {
    close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void StageLock::Release() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
}

bool StageLock::IsAbandoned(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

void PlaceProgram(const std::filesystem::path& program, const std::filesystem::path& to, std::error_code& ec) {
  std::filesystem::create_hard_link(program, to, ec);
  if (ec) std::filesystem::copy_file(program, to, ec);
}

}  // namespace stage
