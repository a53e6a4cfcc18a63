// veldrin studio: the story studio's local server on 127.0.0.1, reached
// only through the address it prints (and opens in the browser), which
// carries this run's access token.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "server/browser.h"
#include "server/http_server.h"
#include "server/play_tests.h"
#include "server/random_bytes.h"
#include "server/request_router.h"
#include "store/run_directory.h"
#include "store/store.h"
#include "studio/api.h"
#include "tools/commands.h"
#include "term/console.h"
#include "term/encoding.h"
#include "stage/stage.h"

namespace tools {

// True only when the config root below dir is an existing directory; a filesystem error counts as
// false.
bool IsRunDirectory(const std::string& dir) {
  std::error_code ec;
  const text::Text root = store::ConfigRootBelow(dir);
  return std::filesystem::is_directory(term::PathFromText(std::string(root.data(), root.size())), ec);
}

namespace {

// Thirty-two random bytes become a 64-character token after Hex.
constexpr std::size_t kTokenBytes = 32;
// How often idle playtests are looked for.
constexpr std::chrono::seconds kIdleCheck{30};

struct StudioOptions {
  std::string dir = ".";
  unsigned port = 0;  // a free port
  bool browser = true;
};

// Each byte becomes two lowercase hex digits, high nibble first: 0xA3 gives "a3".
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {kHex[b >> 4], kHex[b & 15]};
  return out;
}

// The server listens before the address is built, because with port 0 only http.port() knows the
// port the system picked.
int RunStudio(const StudioOptions& options) {
  std::error_code ec;
  const std::string run_dir = term::TextFromPath(std::filesystem::absolute(term::PathFromText(options.dir), ec).lexically_normal());
  if (!IsRunDirectory(run_dir)) {
    term::SayError(u8"运行目录里没有 config/Veldrin 文件夹：" + term::Utf8FromArgument(run_dir) + "\n");
    return 1;
  }
  std::string token, error;
  if (!server::SystemRandomBytes(kTokenBytes, &token, &error)) {
    term::SayError(u8"无法生成访问令牌：" + error + "\n");
    return 1;
  }
  token = Hex(token);

  server::HttpServer http;
  if (!http.Listen(options.port, &error)) {
    term::SayError(u8"无法在端口上监听：" + error + "\n");
    return 1;
  }
  studio::Api api(run_dir);
  const text::Text exe = store::ExecutablePath();
  // play holds a lambda that refers to api, and api is declared first, so api outlives it.
  server::PlayTests play({run_dir, std::string(exe.data(), exe.size()), stage::ProgramDirectory(),
                          // The story as the studio has it, unsaved edits included.
                          [&api](const std::string& story) { return api.StoryBytes(story); }});
  play.AddRoutes(api);
  // The router receives the port and token, and passes each request to api.Handle.
  const server::RequestRouter router(http.port(), token, [&api](const studio::ApiRequest& r) { return api.Handle(r); });
  // Every kIdleCheck, playtests that have gone idle are ended.
  http.Every(kIdleCheck, [&play] { play.EndIdle(); });

  const std::string url = "http://127.0.0.1:" + std::to_string(http.port()) + "/?token=" + token;
  term::Say(u8"veldrin studio：" + term::Utf8FromArgument(run_dir) + "\n" + url + "\n" + u8"按 Ctrl+C 或关闭这个窗口停止。\n");
  // page stays alive while http.Run blocks.
  server::BrowserPage page;  // until the studio stops
  // Failing to open the browser is not fatal; the printed address still works.
  if (options.browser && !page.Open(url, &error))
    term::SayError(u8"没有打开浏览器（" + error + u8"），请手动打开上面的地址。\n");
  http.Run(router);
  return 0;
}

}  // namespace

// The --no-browser callback only clears the flag; the port stays 0 unless --port is given.
Command AddStudioCommand(CLI::App& program) {
  auto o = std::make_shared<StudioOptions>();
  CLI::App* studio = program.add_subcommand(
      "studio", u8"在浏览器里编辑、检查和试玩故事（只在本机 127.0.0.1 上，带访问令牌）");
  studio->add_option("--dir", o->dir, u8"运行目录：有 config/Veldrin 的文件夹（默认：当前文件夹）")->type_name(u8"运行目录");
  studio->add_option("--port", o->port, u8"端口（默认：系统挑一个空闲的）")->check(CLI::Range(0, 65535));
  studio->add_flag("--no-browser", [o](std::int64_t) { o->browser = false; }, u8"不打开浏览器，只显示地址");
  return {studio, [o] { return RunStudio(*o); }};
}

// Runs the studio on a given folder with the default port and with the browser opened.
int StudioOnFolder(const std::string& dir) {
  StudioOptions options;
  options.dir = dir;
  return RunStudio(options);
}

}  // namespace tools
