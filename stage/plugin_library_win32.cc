// On Windows: the plugin DLL through LoadLibraryA and GetProcAddress.
#include <windows.h>

#include "stage/plugin_library.h"

namespace stage {

const char kPluginSuffix[] = ".cqp.dll";

PluginLibrary::~PluginLibrary() {
  if (library_ != nullptr) FreeLibrary(static_cast<HMODULE>(library_));
}

bool PluginLibrary::Open(std::string* error) {
  library_ = LoadLibraryA(path_.c_str());
  if (library_ == nullptr) *error = path_ + ": LoadLibraryA failed, error " + std::to_string(GetLastError());
  return library_ != nullptr;
}

void* PluginLibrary::Export(const char* name) const {
  // GetProcAddress returns a function pointer type, cast to void* so that callers treat both
  // platforms' exports alike.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library_), name));
}

bool PluginLibrary::Unload() {
  FreeLibrary(static_cast<HMODULE>(library_));
  library_ = nullptr;
  // FreeLibrary drops one reference; another LoadLibrary of the same file keeps the module, which
  // IsLoaded then reports.
  return !IsLoaded(path_);
}

// GetModuleHandleA finds a module already in this process without adding a reference, so nothing
// needs freeing.
bool PluginLibrary::IsLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

}  // namespace stage
