// The two languages that veldrin speaks to operators in: every message table
// has a Chinese and an English text per row.
#pragma once

namespace term {

enum class Language { kChinese, kEnglish };

}  // namespace term
