// Fuzz target of the studio's API behind the server's checks: a sequence of
// requests (each a route byte and a body, or a story name for a GET, split
// by zero bytes) against a story and a main configuration file on disk.
// Every answer is a JSON object with a known status; a refused request
// changes neither the document nor any file; a saved document is what the
// file holds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "fuzz/temporary_directory.h"
#include "store/profile_posix_calls.h"
#include "studio/api.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Route {
  const char* method;
  const char* path;
};
constexpr Route kRoutes[] = {
    {"GET", "/api/stories"}, {"GET", "/api/story"},  {"GET", "/api/check"},         {"GET", "/api/groups"},
    {"POST", "/api/edit"},   {"POST", "/api/undo"},  {"POST", "/api/redo"},         {"POST", "/api/save"},
    {"POST", "/api/reload"}, {"POST", "/api/draft"}, {"POST", "/api/admins"},       {"POST", "/api/groups/reset"},
    {"POST", "/api/groups/stop"}, {"GET", "/api/history"}, {"POST", "/api/history/snapshot"},
    {"POST", "/api/history/restore"},
};

// [1] with two choices, the second with a child; a group stands on 121.
constexpr char kStory[] =
    "[1]\r\n\xBF\xAA\xCA\xBC=a\r\n\xBD\xE1\xCA\xF8=e\r\n\r\n; c\r\n[11]\r\n\xBE\xE7\xC7\xE9=e\r\n\r\n"
    "[12]\r\n\xBE\xE7\xC7\xE9=b\r\n[121]\r\n\xBE\xE7\xC7\xE9=d";
constexpr char kConfig[] =
    "[\xC8\xBA\xC9\xFA\xB4\xE6\xC8\xA8\xCF\xDE\xB9\xDC\xC0\xED]\r\n1=2|3\r\n"
    "[7]\r\n\xBD\xF8\xD0\xD0\xB5\xC4\xD3\xCE\xCF\xB7=s\r\n\xBD\xF8\xB6\xC8=121\r\n";

std::string g_run_dir;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

fs::path Root() { return fs::path(g_run_dir) / "config" / "Veldrin"; }

// The story's revision, as a find that lists the story tells it: the
// document in JSON (GET /api/story) would cost most of a request.
int Revision(studio::Api& api) {
  const studio::ApiResponse r = api.Handle({"GET", "/api/find", {{"story", "s"}, {"text", "~~"}}, ""});
  if (r.status != 200) return -1;
  return nlohmann::json::parse(r.body)["stories"][0].value("revision", -1);
}

// The story's revision before each request, asked of the API only when it
// may have changed: a refused request, whose revision is checked after it
// anyway, leaves it as it was.
class KnownRevision {
 public:
  int Before(studio::Api& api) {
    if (!known_) Set(Revision(api));
    return revision_;
  }
  void Set(int revision) {
    known_ = true;
    revision_ = revision;
  }
  void Forget() { known_ = false; }

 private:
  bool known_ = false;
  int revision_ = -1;
};

}  // namespace

// The files are the fuzzer's own, on tmpfs, and nothing outlives a run: the
// flushes that keep an operator's files through a power cut are left out,
// so that an hour's run goes through millions of inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  store::MutableProfileSystemCalls().fsync = [](int) { return 0; };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (g_run_dir.empty()) g_run_dir = fuzz::TemporaryDirectory("api-fuzz");
  std::error_code ec;
  fs::remove_all(Root(), ec);
  fs::create_directories(Root());
  Write(Root() / "s.ini", kStory);
  Write(Root() / "\xE7\x94\x9F\xE5\xAD\x98\xE9\x85\x8D\xE7\xBD\xAE.ini", kConfig);  // 生存配置.ini
  studio::Api api(g_run_dir);
  KnownRevision known;

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int requests = 0; !input.empty() && requests < 16; ++requests) {
    const std::size_t end = input.find('\0');
    const std::string_view one = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (one.empty()) continue;
    const Route& route = kRoutes[static_cast<unsigned char>(one[0]) % (sizeof kRoutes / sizeof kRoutes[0])];
    studio::ApiRequest request{route.method, route.path, {}, ""};
    if (request.method == "GET")
      request.query["name"] = std::string(one.substr(1));
    else
      request.body = std::string(one.substr(1));

    const std::string story = Read(Root() / "s.ini"), config = Read(Root() / "\xE7\x94\x9F\xE5\xAD\x98\xE9\x85\x8D\xE7\xBD\xAE.ini");
    const int revision = known.Before(api);
    const studio::ApiResponse response = api.Handle(request);
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    Check(body.is_object());
    switch (response.status) {
      case 200:
        break;
      case 400: case 404: case 405: case 409: case 422:
        Check(body["error"]["code"].is_string() && body["error"]["message"].is_string());
        Check(Read(Root() / "s.ini") == story);
        Check(Read(Root() / "\xE7\x94\x9F\xE5\xAD\x98\xE9\x85\x8D\xE7\xBD\xAE.ini") == config);
        Check(Revision(api) == revision);
        known.Set(revision);
        break;
      default:
        std::abort();
    }
    if (response.status == 200) known.Forget();
    if (response.status == 200 && std::string_view(route.path) == "/api/save")
      Check(Read(Root() / "s.ini") == std::get<std::string>(api.StoryBytes("s")));
  }
  return 0;
}
