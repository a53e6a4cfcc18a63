// The page's files, embedded into veldrin at build time so that the program
// alone serves the whole studio: no request leaves the machine.
#pragma once

#include <cstddef>

namespace studio {

struct PageFile {
  const char* path;          // as requested: "/index.html", "/app.js"
  const char* content_type;  // "text/html; charset=utf-8", …
  const unsigned char* data;
  std::size_t size;
};

// The files, and how many there are. "/" is served as "/index.html".
const PageFile* PageFiles();
std::size_t PageFileCount();

}  // namespace studio
