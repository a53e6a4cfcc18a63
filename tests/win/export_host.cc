// A test host of our own: loads a real plugin DLL, finds its five exports by
// their code-page-936 names and by ordinal, calls them as the chat host does
// (stdcall, ESP measured around every call) and checks the result-slot rules.
// Usage: export_host <plugin.dll> ostrelle|brannick. Exit status: failures.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" const char* CallMeasured(const void* fn, int argc, const char* const* argv, int* esp_moved);

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++g_failures;
}

std::string Hex(const char* t) {
  if (t == nullptr) return "(null)";
  std::string out;
  char buf[4];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p) {
    std::snprintf(buf, sizeof buf, "%02X ", *p);
    out += buf;
  }
  return out.empty() ? "(empty)" : out;
}

bool SameText(const char* got, const char* want) {
  const bool same = (got == nullptr || want == nullptr) ? got == want : std::strcmp(got, want) == 0;
  if (!same) std::printf("     got  %s\n     want %s\n", Hex(got).c_str(), Hex(want).c_str());
  return same;
}

struct Export {
  const char* name;
  WORD ordinal;
  int argc;
  FARPROC fn;
};

Export g_exports[] = {
    {"info", 1, 0, nullptr},
    {"plugmain", 2, 5, nullptr},
    {"\xBB\xF1\xC8\xA1\xEA\xC7\xB3\xC6", 3, 1, nullptr},          // 获取昵称
    {"\xC8\xA1\xCE\xC4\xB1\xBE\xD6\xAE\xBC\xE4", 4, 3, nullptr},  // 取文本之间
    {"\xC8\xA5\xBF\xD5\xB8\xF1\xBB\xBB\xD0\xD0", 5, 1, nullptr},  // 去空格换行
};
enum { kInfo, kPlugmain, kNickname, kBetween, kStrip };

// Calls an export with its arguments and checks that it removed them.
const char* Call(int which, std::initializer_list<const char*> args) {
  const Export& e = g_exports[which];
  const char* argv[5] = {};
  int n = 0;
  for (const char* a : args) argv[n++] = a;
  int moved = 1;
  const char* result = CallMeasured(reinterpret_cast<const void*>(e.fn), n, argv, &moved);
  if (moved != 0) {
    std::printf("FAIL %s left ESP moved by %d bytes\n", Hex(e.name).c_str(), moved);
    ++g_failures;
  }
  return result;
}

std::string NativePath(const char* path) {
  std::string p(path);
  if (!p.empty() && p[0] == '/') {
    for (char& c : p)
      if (c == '/') c = '\\';
    p = "Z:" + p;
  }
  return p;
}

constexpr char kOstrelleInfo[] =
    "Veldrin\r\n2.0\r\nTamsiel\r\n\xCC\xF9\xB0\xC9\xD3\xCE\xCF\xB7Veldrin\r\n#\xBF\xAA\xCA\xBC\r\n"
    "+\xC3\xB0\xCF\xD5\xD3\xCE\xCF\xB7\r\n\r\nplugmain\r\n1\r\n\xBC\xD9\r\n";
constexpr char kBrannickInfo[] =
    "Brannick\r\n2.0\r\nTamsiel\r\n\xBF\xAA\xCA\xBCVeldrin\r\n#\xD1\xA1\xD4\xF1\r\n"
    "+\xC4\xE3\xB5\xC4\xD1\xA1\xD4\xF1\r\n\r\nplugmain\r\n1\r\n\xBC\xD9\r\n";
constexpr char kNotInGroup[] = "\xC7\xEB\xD4\xDA\xC8\xBA\xC0\xEF\xCA\xB9\xD3\xC3\xB1\xBE\xB9\xA6\xC4\xDC";  // 请在群里使用本功能

// A cdecl function leaves its argument on the stack: the measure must see it.
extern "C" const char* __cdecl LeavesItsArgument(const char* a) { return a; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: export_host <plugin.dll> ostrelle|brannick\n");
    return 100;
  }
  const bool ostrelle = std::strcmp(argv[2], "ostrelle") == 0;
  int moved = 0;
  const char* probe[] = {"x"};
  CallMeasured(reinterpret_cast<const void*>(&LeavesItsArgument), 1, probe, &moved);
  Check(moved == -4, "the ESP measure sees a callee that leaves its argument");

  HMODULE dll = LoadLibraryA(NativePath(argv[1]).c_str());
  Check(dll != nullptr, "the DLL loads");
  if (dll == nullptr) return 1;

  for (Export& e : g_exports) {
    e.fn = GetProcAddress(dll, e.name);
    FARPROC by_ordinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
    std::string what = "export " + Hex(e.name) + "found by name and by ordinal " + std::to_string(e.ordinal);
    Check(e.fn != nullptr && e.fn == by_ordinal, what.c_str());
    if (e.fn == nullptr) return 1;
  }
  Check(GetProcAddress(dll, MAKEINTRESOURCEA(6)) == nullptr, "no sixth ordinal");

  // info: the block byte for byte, built anew at every call.
  const char* info1 = Call(kInfo, {});
  Check(SameText(info1, ostrelle ? kOstrelleInfo : kBrannickInfo), "info block byte for byte");
  const char* info2 = Call(kInfo, {});
  Check(SameText(info2, ostrelle ? kOstrelleInfo : kBrannickInfo), "info twice gives the same block");

  // plugmain with five null pointers: five empty texts, not a group message.
  const char* reply = Call(kPlugmain, {nullptr, nullptr, nullptr, nullptr, nullptr});
  if (ostrelle)
    Check(SameText(reply, kNotInGroup), "plugmain with null arguments: not a group message");
  else
    Check(reply != nullptr && reply[0] == '\0', "plugmain with null arguments: a pointer to an empty text");
  char message[] = " 1\r\n";
  Call(kPlugmain, {message, "1", "10001", "20002", ""});
  Check(std::strcmp(message, " 1\r\n") == 0, "plugmain leaves the host's message text as it was");

  // 去空格换行: the missing text is the null pointer; the host's text stays.
  Check(Call(kStrip, {"   "}) == nullptr, "strip of spaces only gives the null pointer");
  Check(Call(kStrip, {nullptr}) == nullptr, "strip of a null argument gives the null pointer");
  char spaced[] = "a b";
  Check(SameText(Call(kStrip, {spaced}), "ab"), "strip of a, space, b");
  Check(std::strcmp(spaced, "a b") == 0, "strip leaves the host's argument as it was");

  // An export given its own previous result: released only after the routine ran.
  const char* once = Call(kStrip, {"\\\\rr"});
  Check(SameText(once, "\\r"), "strip of backslash, backslash, r, r");
  Check(Call(kStrip, {once}) == nullptr, "strip of its own previous result");
  const char* between = Call(kBetween, {"ab{cd}ef", "{", "}"});
  Check(SameText(between, "cd"), "text between");
  Check(SameText(Call(kBetween, {between, "", "d"}), "c"), "text between of its own previous result");

  // One export's result stays valid across calls of another.
  const char* kept_between = Call(kBetween, {"<B>Hi</b>", "<b>", "</B>"});
  const char* kept_strip = Call(kStrip, {"x y"});
  Check(SameText(kept_between, "Hi"), "text between result survives a strip call");
  Call(kBetween, {"[1]", "[", "]"});
  Check(SameText(kept_strip, "xy"), "strip result survives a text-between call");
  Check(SameText(info2, ostrelle ? kOstrelleInfo : kBrannickInfo), "info result survives other exports");
  Check(Call(kBetween, {nullptr, nullptr, nullptr}) == nullptr, "text between of null arguments");

  // The nickname lookup removes its one argument (Call checks ESP); what it
  // finds is tested against a service of our own elsewhere.
  Call(kNickname, {"10001"});

  Check(FreeLibrary(dll) != 0, "the DLL unloads");
  std::printf("%d failed\n", g_failures);
  return g_failures;
}
