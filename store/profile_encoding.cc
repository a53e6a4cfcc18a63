// Byte order marks and the conversions at the edge of a profile file.
#include "store/profile_encoding.h"

#include "store/code_page.h"

namespace store {
namespace {

constexpr std::string_view kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr std::string_view kUtf16LeMark("\xFF\xFE", 2);
constexpr std::string_view kUtf16BeMark("\xFE\xFF", 2);

CodePage Utf16Page(ProfileEncoding e) {
  return e == ProfileEncoding::kUtf16Le ? CodePage::kUtf16Le : CodePage::kUtf16Be;
}

bool Copy(std::string_view v, text::Text* out) {
  out->assign(v.data(), v.size());
  return true;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return ProfileEncoding::kUtf8;
  if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark) return ProfileEncoding::kUtf16Le;
  if (bytes.substr(0, kUtf16BeMark.size()) == kUtf16BeMark) return ProfileEncoding::kUtf16Be;
  return ProfileEncoding::kCodePage;
}

std::string_view ByteOrderMark(ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::kCodePage:
      break;
    case ProfileEncoding::kUtf8:
      return kUtf8Mark;
    case ProfileEncoding::kUtf16Le:
      return kUtf16LeMark;
    case ProfileEncoding::kUtf16Be:
      return kUtf16BeMark;
  }
  return {};
}

bool ProfileLinesText(std::string_view bytes, ProfileEncoding encoding, text::Text* decoded,
                      std::string_view* lines) {
  // The encoding must be the one detected from these same bytes, since substr throws
  // std::out_of_range when `bytes` is shorter than the mark. For code page 936 the empty mark
  // leaves `bytes` whole.
  const std::string_view after_mark = bytes.substr(ByteOrderMark(encoding).size());
  // Both of these are line text as they stand, so `lines` is a view into `bytes` and `decoded`
  // stays untouched.
  if (encoding == ProfileEncoding::kCodePage || encoding == ProfileEncoding::kUtf8) {
    *lines = after_mark;
    return true;
  }
  const bool ok = ConvertCodePage(Utf16Page(encoding), CodePage::kUtf8, after_mark, decoded);
  // Clearing on failure makes `*lines` an empty view instead of a partly converted prefix.
  if (!ok) decoded->clear();
  *lines = text::View(*decoded);
  return ok;
}

bool FromFileText(bool utf8, std::string_view v, text::Text* out) {
  // For a UTF-8 file, file text goes to code page 936. Otherwise the bytes pass through unchanged
  // and the call always succeeds.
  return utf8 ? ConvertCodePage(CodePage::kUtf8, CodePage::kGbk, v, out) : Copy(v, out);
}

bool ToFileText(bool utf8, std::string_view v, text::Text* out) {
  return utf8 ? ConvertCodePage(CodePage::kGbk, CodePage::kUtf8, v, out) : Copy(v, out);
}

bool EncodeProfileFile(ProfileEncoding encoding, text::Text* text) {
  switch (encoding) {
    case ProfileEncoding::kCodePage:
      // Re-detection would otherwise read leading bytes EF BB BF, FF FE or FE FF as a mark. A
      // leading CR LF keeps the file code page 936.
      if (DetectProfileEncoding(text::View(*text)) != ProfileEncoding::kCodePage) text->insert(0, "\r\n", 2);
      return true;
    case ProfileEncoding::kUtf8:
      text->insert(0, kUtf8Mark.data(), kUtf8Mark.size());
      return true;
    case ProfileEncoding::kUtf16Le:
    case ProfileEncoding::kUtf16Be:
      break;
  }
  text::Text wide;
  // On a failed conversion `*text` is left as it was and false is returned.
  if (!ConvertCodePage(CodePage::kUtf8, Utf16Page(encoding), text::View(*text), &wide)) return false;
  const std::string_view mark = ByteOrderMark(encoding);
  // The text is replaced by the mark followed by the UTF-16 bytes, so the mark itself is never
  // converted.
  text->assign(mark.data(), mark.size());
  *text += wide;
  return true;
}

}  // namespace store
