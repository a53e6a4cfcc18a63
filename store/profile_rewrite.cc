// The rewrite after a write: one pass over the lines that copies the lines
// already in their plain form in runs and writes the others out in it. In a
// tidy file (every file our own writes leave) it visits only the header lines
// outside the section being changed.
#include "store/profile_rewrite.h"

#include <cstring>

#include "store/profile_encoding.h"
#include "store/profile_layout.h"
#include "store/profile_lines.h"

namespace store {
namespace {

// What a write asks for, in the encoding of the file's text.
struct Change {
  text::Text section;
  text::Text key;
  text::Text value;
  bool drop_section = false;
  bool drop_key = false;
  bool set = false;
};

// A section delete compares the name as it is given; every other write
// compares it without the blanks around it. A new value loses its leading
// blanks. False when a name or the value has no form in the file's encoding.
bool MakeChange(bool utf8, std::string_view section, const std::string_view* key, const std::string_view* value,
                Change* change) {
  change->drop_section = key == nullptr;
  change->drop_key = key != nullptr && value == nullptr;
  change->set = key != nullptr && value != nullptr;
  std::string_view new_value = change->set ? *value : std::string_view();
  while (!new_value.empty() && IsProfileBlank(new_value.front())) new_value.remove_prefix(1);
  return ToFileText(utf8, key ? TrimProfileBlanks(section) : section, &change->section) &&
         ToFileText(utf8, key ? TrimProfileBlanks(*key) : std::string_view(), &change->key) &&
         ToFileText(utf8, new_value, &change->value);
}

// True when every line of the text is already in its plain form as far as
// bytes next to line breaks and "=" tell: no zero byte, every line ended by
// CR LF, no blank line, no blank at the start or end of a line or next to any
// "=". (Header lines still need a look of their own.) A file that our own
// writes left always passes; one that fails is merely rewritten the slow way.
// 16 bytes at a time, compared with the next byte of each.
bool PlainLines(std::string_view v) {
  typedef unsigned char Bytes __attribute__((vector_size(16)));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  if (n == 0) return true;
  const auto blank = [](unsigned c) { return c == ' ' || c == '\t' || c == 0x0B || c == 0x0C || c == 0x1A; };
  if (p[n - 1] != '\n' || p[0] == '\r' || p[0] == '\n' || blank(p[0])) return false;
  const auto one = [&](std::size_t i) {
    const unsigned a = p[i], b = p[i + 1];
    return a == 0 || ((a == '\r') != (b == '\n')) || (a == '\n' && (b == '\r' || blank(b))) ||
           (blank(a) && (b == '\r' || b == '=')) || (a == '=' && blank(b));
  };
  std::size_t i = 0;
  Bytes bad = {};
  for (; i + 17 <= n; i += 16) {
    Bytes a, b;
    std::memcpy(&a, p + i, 16);
    std::memcpy(&b, p + i + 1, 16);
    const Bytes blank_a = (a == ' ') | (a == '\t') | (a == 0x0B) | (a == 0x0C) | (a == 0x1A);
    const Bytes blank_b = (b == ' ') | (b == '\t') | (b == 0x0B) | (b == 0x0C) | (b == 0x1A);
    const Bytes cr_a = a == '\r', lf_a = a == '\n', cr_b = b == '\r', lf_b = b == '\n', eq_a = a == '=';
    bad |= (a == 0) | (cr_a ^ lf_b) | (lf_a & (cr_b | blank_b)) | (blank_a & (cr_b | (b == '='))) | (eq_a & blank_b);
  }
  for (int k = 0; k < 16; ++k)
    if (bad[k]) return false;
  for (; i + 1 < n; ++i)
    if (one(i)) return false;
  return true;
}

class Rewrite {
 public:
  Rewrite(std::string_view text, bool utf8, const Change& change, text::Text* out)
      : text_(text), utf8_(utf8), change_(change), out_(*out),
        phase_(change.section.empty() ? Phase::kInside : Phase::kBefore) {}

  // False when the write changes nothing.
  bool Run() {
    out_.clear();
    out_.reserve(text_.size() + change_.section.size() + change_.key.size() + change_.value.size() + 16);
    // In a tidy file every line outside the section being changed is plain,
    // and only a header line can change the phase.
    const bool tidy = !utf8_ && PlainLines(text_);
    for (std::size_t pos = 0; pos < text_.size();) {
      if (tidy && phase_ != Phase::kInside) {
        pos = NextLineStartingWithBracket(pos);
        if (pos == text_.size()) break;
      }
      const LineSpan span = tidy ? TidyLineAt(pos) : LineAt(text_, pos);
      pos = span.next;
      if (!Line(span)) return false;
    }
    Flush(text_.size());
    return Finish();
  }

 private:
  enum class Phase { kBefore, kInside, kAfter };

  // The line at `pos` of a tidy text, where every line ends with CR LF.
  LineSpan TidyLineAt(std::size_t pos) const {
    const void* lf = std::memchr(text_.data() + pos, '\n', text_.size() - pos);
    const std::size_t next = static_cast<const char*>(lf) - text_.data() + 1;
    return {pos, next - 2, next};
  }

  // `pos` begins a line.
  std::size_t NextLineStartingWithBracket(std::size_t pos) const {
    for (;;) {
      const void* at = std::memchr(text_.data() + pos, '[', text_.size() - pos);
      pos = at ? static_cast<const char*>(at) - text_.data() : text_.size();
      if (pos == text_.size() || pos == 0 || text_[pos - 1] == '\n') return pos;
      ++pos;
    }
  }

  // False when the write changes nothing.
  bool Line(const LineSpan& span) {
    const std::string_view raw = text_.substr(span.begin, span.end - span.begin);
    const ProfileLine line = ClassifyLine(raw, utf8_);
    const bool plain = IsPlainForm(raw, line) && text_.substr(span.end, span.next - span.end) == "\r\n";
    switch (line.kind) {
      case ProfileLine::Kind::kBlank:
        Drop(span);  // blank lines vanish
        return true;
      case ProfileLine::Kind::kHeader:
        Header(span, line, plain);
        return true;
      case ProfileLine::Kind::kKey:
        break;
    }
    return Key(span, line, plain);
  }

  void Header(const LineSpan& span, const ProfileLine& line, bool plain) {
    if (phase_ == Phase::kInside) {
      phase_ = Phase::kAfter;
      if (change_.set && !key_found_) {
        Flush(span.begin);
        AppendNewKey();
      }
    }
    if (phase_ == Phase::kBefore && SameNameInFile(line.name, text::View(change_.section), utf8_))
      phase_ = Phase::kInside;
    if (phase_ == Phase::kInside && change_.drop_section)
      Drop(span);
    else if (!plain)
      Replace(span, "[", line.name, "]");
  }

  bool Key(const LineSpan& span, const ProfileLine& line, bool plain) {
    const bool inside = phase_ == Phase::kInside;
    if (inside && !change_.drop_section && !key_found_ && SameNameInFile(line.name, text::View(change_.key), utf8_)) {
      key_found_ = true;
      if (change_.set && line.has_value && line.value == text::View(change_.value)) return false;
      if (change_.set)
        Replace(span, line.name, "=", text::View(change_.value));
      else
        Drop(span);
      return true;
    }
    if (inside && change_.drop_section)
      Drop(span);
    else if (!plain && line.has_value)
      Replace(span, line.name, "=", line.value);
    else if (!plain)
      Replace(span, line.name);
    return true;
  }

  // False when the write changes nothing.
  bool Finish() {
    if (phase_ == Phase::kInside && change_.set && !key_found_) AppendNewKey();
    if (phase_ == Phase::kBefore) {
      if (!change_.set) return false;  // nothing to delete
      AppendLine("[", text::View(change_.section), "]");
      AppendNewKey();
    }
    return !(change_.drop_key && !key_found_);
  }

  // The lines from the end of the last change up to `upto` stay as they are.
  void Flush(std::size_t upto) {
    out_.append(text_.data() + run_, upto - run_);
    run_ = upto;
  }

  // The line of `span` gives way to the line made of the parts.
  void Replace(const LineSpan& span, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    Flush(span.begin);
    AppendLine(a, b, c);
    run_ = span.next;
  }

  void Drop(const LineSpan& span) {
    Flush(span.begin);
    run_ = span.next;
  }

  void AppendLine(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    out_.append(a.data(), a.size());
    out_.append(b.data(), b.size());
    out_.append(c.data(), c.size());
    out_.append("\r\n", 2);
  }

  void AppendNewKey() { AppendLine(text::View(change_.key), "=", text::View(change_.value)); }

  const std::string_view text_;
  const bool utf8_;
  const Change& change_;
  text::Text& out_;
  Phase phase_;
  bool key_found_ = false;
  std::size_t run_ = 0;  // start of the lines still to be copied as they stand
};

}  // namespace

bool EditProfile(std::string_view bytes, std::string_view section, const std::string_view* key,
                 const std::string_view* value, text::Text* out) {
  const ProfileEncoding encoding = DetectProfileEncoding(bytes);
  text::Text decoded;
  std::string_view lines;
  if (!ProfileLinesText(bytes, encoding, &decoded, &lines)) return false;
  const bool utf8 = encoding != ProfileEncoding::kCodePage;
  Change change;
  if (!MakeChange(utf8, section, key, value, &change)) return false;
  if (!Rewrite(lines, utf8, change, out).Run()) return false;
  return EncodeProfileFile(encoding, out);
}

}  // namespace store
