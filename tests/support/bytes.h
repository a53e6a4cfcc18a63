// Bytes of texts and files for the tests and test hosts: paths are in the
// platform's narrow form, as the plugins' own (code page 936 on Windows).
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace test_support {

// The bytes of a text as a std::string.
std::string Own(const text::Text& t);

// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// Replaces the file with `bytes`; the directory must exist. Nothing happens
// when the file cannot be opened.
void WriteBytes(const std::string& path, std::string_view bytes);

// The GBK bytes of a UTF-8 text a test writes its fixtures in. A text
// without a GBK form is a fault of the test itself, which stops there.
std::string Gbk(std::string_view utf8);

// `lines` ("\n" between lines) with CR LF line ends, as the game files have
// them; a last line without its line end gets one.
std::string WithCrLf(std::string_view lines);

}  // namespace test_support
