// veldrin studio: the story studio's local server on 127.0.0.1, reached
// only through the address it prints (and opens in the browser), which
// carries this run's access token.
#include <filesystem>

#include "server/browser.h"
#include "server/http_server.h"
#include "server/play_tests.h"
#include "server/random_bytes.h"
#include "server/request_router.h"
#include "store/run_directory.h"
#include "studio/api.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/encoding.h"
#include "tools/stage.h"

namespace tools {
namespace {

constexpr char kUsage[] = u8"用法：veldrin studio [--dir 运行目录] [--port 端口] [--no-browser]\n";
constexpr std::size_t kTokenBytes = 32;
// How often idle playtests are looked for.
constexpr std::chrono::seconds kIdleCheck{30};

struct StudioOptions {
  std::string dir = ".";
  unsigned port = 0;  // a free port
  bool browser = true;
};

bool ParseStudio(const Args& args, StudioOptions* o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-browser") {
      o->browser = false;
    } else if (args[i] == "--dir" && i + 1 < args.size()) {
      o->dir = args[++i];
    } else if (args[i] == "--port" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos) return false;
      o->port = static_cast<unsigned>(std::stoul(n));
      if (o->port > 65535) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {kHex[b >> 4], kHex[b & 15]};
  return out;
}

}  // namespace

bool IsRunDirectory(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(PathFromText(dir) / "config" / "Veldrin", ec);
}

int StudioCommand(const Args& args) {
  StudioOptions options;
  if (!ParseStudio(args, &options)) {
    SayError(kUsage);
    return 2;
  }
  std::error_code ec;
  const std::string run_dir = TextFromPath(std::filesystem::absolute(PathFromText(options.dir), ec).lexically_normal());
  if (!IsRunDirectory(run_dir)) {
    SayError(u8"运行目录里没有 config/Veldrin 文件夹：" + Utf8FromArgument(run_dir) + "\n");
    return 1;
  }
  std::string token, error;
  if (!server::SystemRandomBytes(kTokenBytes, &token, &error)) {
    SayError(u8"无法生成访问令牌：" + error + "\n");
    return 1;
  }
  token = Hex(token);

  server::HttpServer http;
  if (!http.Listen(options.port, &error)) {
    SayError(u8"无法在端口上监听：" + Utf8FromArgument(error) + "\n");
    return 1;
  }
  studio::Api api(run_dir);
  const text::Text exe = store::ExecutablePath();
  server::PlayTests play({run_dir, std::string(exe.data(), exe.size()), ProgramDirectory(),
                          // The story as the studio has it, unsaved edits included.
                          [&api](const std::string& story, std::string* bytes, std::string* error) {
                            const std::optional<std::string> now = api.StoryBytes(story);
                            if (!now) *error = ShowGbk(story);
                            if (now) *bytes = *now;
                            return now.has_value();
                          }});
  const server::RequestRouter router(
      http.port(), token, [&api](const studio::ApiRequest& r) { return api.Handle(r); },
      [&play](const studio::ApiRequest& r) { return play.Handle(r); });
  http.Every(kIdleCheck, [&play] { play.EndIdle(); });

  const std::string url = "http://127.0.0.1:" + std::to_string(http.port()) + "/?token=" + token;
  Say(u8"veldrin studio：" + Utf8FromArgument(run_dir) + "\n" + url + "\n" + u8"按 Ctrl+C 或关闭这个窗口停止。\n");
  if (options.browser && !server::OpenInBrowser(url, &error))
    SayError(u8"没有打开浏览器（" + Utf8FromArgument(error) + u8"），请手动打开上面的地址。\n");
  http.Run(router);
  return 0;
}

}  // namespace tools
