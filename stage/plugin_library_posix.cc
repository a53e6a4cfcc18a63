// Natively: the plugin's shared library through dlopen.
#include <dlfcn.h>

#include "stage/plugin_library.h"

namespace stage {

const char kPluginSuffix[] = ".cqp.so";

PluginLibrary::~PluginLibrary() {
  if (library_ != nullptr) dlclose(library_);
}

bool PluginLibrary::Open(std::string* error) {
  // RTLD_NOW makes a missing dependency fail here, with dlerror's text, rather than at a later
  // call; RTLD_LOCAL keeps the plugin's symbols from other libraries.
  library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) *error = dlerror();
  return library_ != nullptr;
}

void* PluginLibrary::Export(const char* name) const { return dlsym(library_, name); }

bool PluginLibrary::Unload() {
  dlclose(library_);
  library_ = nullptr;
  return !IsLoaded(path_);
}

bool PluginLibrary::IsLoaded(const std::string& path) {
  // RTLD_NOLOAD loads nothing new: a handle comes back only for a library already loaded, and the
  // reference it adds is given back at once.
  void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still != nullptr) dlclose(still);
  return still != nullptr;
}

}  // namespace stage
