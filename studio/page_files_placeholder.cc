// A stand-in for the page's embedded files until the page is built: one
// index.html that says so.
#include "studio/page_files.h"

namespace studio {
namespace {

constexpr unsigned char kIndex[] =
    u8"<!doctype html>\n<meta charset=\"utf-8\">\n<title>veldrin studio</title>\n"
    u8"<p>veldrin studio：页面还没有建好，API 在 /api/ 下。</p>\n";

constexpr PageFile kFiles[] = {
    {"/index.html", "text/html; charset=utf-8", kIndex, sizeof kIndex - 1},
};

}  // namespace

const PageFile* PageFiles() { return kFiles; }
std::size_t PageFileCount() { return sizeof kFiles / sizeof kFiles[0]; }

}  // namespace studio
