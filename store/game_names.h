// The names of the game files, as the plugins, the tools and the studio read
// and write them: the configuration root below the run directory, the main
// configuration file, the sections and keys (code-page-936 bytes), and the
// host library the step plugin loads. The tests spell these bytes on their
// own (tests/game/game_texts.h), so that a wrong one here is caught.
#pragma once

namespace store {

// The configuration root below the run directory, "\" between directories as
// the store writes paths (store/file_name.h), and the main configuration
// file in it. A story's file is its name and the suffix, in the same root.
constexpr char kConfigRoot[] = "\\config\\Veldrin";
constexpr char kMainConfigName[] = "\xC9\xFA\xB4\xE6\xC5\xE4\xD6\xC3.ini";  // 生存配置.ini
constexpr char kStorySuffix[] = ".ini";

// The main configuration file: the administrators' section, a key per group
// whose value lists its administrators with the separator between them; and
// a section per playing group with its story, its progress and the time of
// its last step.
constexpr char kAdminSection[] = "\xC8\xBA\xC9\xFA\xB4\xE6\xC8\xA8\xCF\xDE\xB9\xDC\xC0\xED";  // 群生存权限管理
constexpr char kAdminSeparator[] = "|";
constexpr char kStoryKey[] = "\xBD\xF8\xD0\xD0\xB5\xC4\xD3\xCE\xCF\xB7";  // 进行的游戏
constexpr char kProgressKey[] = "\xBD\xF8\xB6\xC8";                       // 进度
constexpr char kTimeKey[] = "\xCA\xB1\xBC\xE4";                           // 时间

// A story file: the root node's section, which holds the start and ending
// texts beside its own; every node's text.
constexpr char kRootSection[] = "1";
constexpr char kStartKey[] = "\xBF\xAA\xCA\xBC";   // 开始
constexpr char kEndingKey[] = "\xBD\xE1\xCA\xF8";  // 结束
constexpr char kTextKey[] = "\xBE\xE7\xC7\xE9";    // 剧情

// The host library's file name: cqapi.dll on Windows, cqapi.so natively
// (game_names_win32.cc, game_names_posix.cc).
extern const char kHostLibraryFile[];

}  // namespace store
