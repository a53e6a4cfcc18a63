// Reading a named file whole. A folder is named as such before it is opened:
// natively a folder opens and fails only at the first read.
#include "tools/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/encoding.h"
#include "tools/native_path.h"

namespace tools {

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
    file.reason = Utf8FromArgument(error != 0 ? std::strerror(error) : ec ? ec.message() : "open failed");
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

Diagnostic UnreadableDiagnostic(const std::string& label, const InputFile& file, Language language) {
  switch (file.problem) {
    case InputProblem::kFolder:
      return MakeDiagnostic(label, 1, "E000/folder", language);
    case InputProblem::kMissing:
      return MakeDiagnostic(label, 1, "E000/missing", language);
    case InputProblem::kDenied:
      return MakeDiagnostic(label, 1, "E000/denied", language);
    case InputProblem::kNone:
    case InputProblem::kOther:
      break;
  }
  return MakeDiagnostic(label, 1, "E000", language, {file.reason});
}

}  // namespace tools
