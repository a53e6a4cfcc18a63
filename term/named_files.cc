// Reading and writing named files. A folder is named as such before it is
// opened: natively a folder opens and fails only at the first read.
#include "term/named_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "term/encoding.h"
#include "term/native_path.h"
#include "term/system_message.h"

namespace term {

namespace fs = std::filesystem;

InputFile ReadInputFile(const std::string& path) {
  InputFile file;
  const fs::path native = PathFromText(path);
  std::error_code ec;
  const fs::file_status status = fs::status(native, ec);
  if (fs::is_directory(status)) {
    file.problem = InputProblem::kFolder;
    return file;
  }
  if (status.type() == fs::file_type::not_found) {
    file.problem = InputProblem::kMissing;
    return file;
  }
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    const int error = errno;
    file.problem = error == EACCES ? InputProblem::kDenied : InputProblem::kOther;
    file.reason = error != 0 ? ErrnoMessage(error) : ec ? ErrorCodeMessage(ec) : "open failed";
    return file;
  }
  try {
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    // The standard library reports a failed read (EIO, say) as an exception.
    file.problem = InputProblem::kOther;
    file.reason = Utf8FromArgument(e.what());
    file.bytes.clear();
  }
  return file;
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* reason) {
  const fs::path native = PathFromText(path);
  std::error_code ec;
  const fs::path folder = native.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    *reason = u8"文件夹 " + Utf8FromArgument(TextFromPath(folder)) + u8" 不存在";
    return false;
  }
  if (fs::is_directory(native, ec)) {
    *reason = u8"这是一个文件夹";
    return false;
  }
  errno = 0;
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out && out.flush()) return true;
  const int error = errno;
  *reason = error != 0 ? ErrnoMessage(error) : "write failed";
  return false;
}

}  // namespace term
