// On Windows: the plugin DLL through LoadLibraryA and GetProcAddress.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "tools/plugin_library.h"

namespace tools {

const char kPluginSuffix[] = ".cqp.dll";
const char kHostLibraryFile[] = "cqapi.dll";

// Frees only when library_ holds a module, so nothing is freed after a failed Open or an Unload.
PluginLibrary::~PluginLibrary() {
  if (library_ != nullptr) FreeLibrary(static_cast<HMODULE>(library_));
}

bool PluginLibrary::Open(std::string* error) {
  library_ = LoadLibraryA(path_.c_str());
  // The error is written only on failure and carries the Windows error code.
  if (library_ == nullptr) *error = path_ + ": LoadLibraryA failed, error " + std::to_string(GetLastError());
  return library_ != nullptr;
}

void* PluginLibrary::Export(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library_), name));
}

// Returns false while a module of that path is still mapped, as when another load still holds a
// reference to it.
bool PluginLibrary::Unload() {
  FreeLibrary(static_cast<HMODULE>(library_));
  library_ = nullptr;
  return !IsLoaded(path_);
}

bool PluginLibrary::IsLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

}  // namespace tools
