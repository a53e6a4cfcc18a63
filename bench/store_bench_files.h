// The files of the benchmarks. The main configuration files of the store
// benchmarks: the administrator section, then `groups` group sections named
// 123456789, 123456790, ... with the three keys of a playing group. Shared by
// the native benchmark and the Windows one, so both measure the very same
// bytes. And a story of a given number of nodes.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace store_bench {

constexpr char kGame[] = "\xBD\xF8\xD0\xD0\xB5\xC4\xD3\xCE\xCF\xB7";  // 进行的游戏
constexpr char kProgress[] = "\xBD\xF8\xB6\xC8";                         // 进度
constexpr char kTime[] = "\xCA\xB1\xBC\xE4";                             // 时间
constexpr long kFirstGroup = 123456789;

inline std::string GroupName(long index) { return std::to_string(kFirstGroup + index); }

// The group that the benchmarks read, write and delete: the last one, so that
// every operation has to pass the whole file.
inline std::string TargetGroup(long groups) { return GroupName(groups - 1); }

inline std::string MainConfigBytes(long groups) {
  // 群生存权限管理, 森林, 2024年5月1日12时3分4秒
  std::string out = "[\xC8\xBA\xC9\xFA\xB4\xE6\xC8\xA8\xCF\xDE\xB9\xDC\xC0\xED]\r\n10001=20001|20002\r\n";
  for (long i = 0; i < groups; ++i) {
    out += "[" + GroupName(i) + "]\r\n";
    out += std::string(kGame) + "=\xC9\xAD\xC1\xD6\r\n";
    out += std::string(kProgress) + "=1" + std::to_string(i % 1000) + "\r\n";
    out += std::string(kTime) + "=2024\xC4\xEA" "5\xD4\xC2" "1\xC8\xD5" "12\xCA\xB1" "3\xB7\xD6" "4\xC3\xEB\r\n";
  }
  return out;
}

// The paths of the first `count` nodes of a tree with three choices at every
// node, root first.
inline std::vector<std::string> TreePaths(long count) {
  std::vector<std::string> paths{"1"};
  for (std::size_t i = 0; static_cast<long>(paths.size()) < count; ++i)
    for (char c = '1'; c <= '3' && static_cast<long>(paths.size()) < count; ++c) paths.push_back(paths[i] + c);
  return paths;
}

// A story of `nodes` nodes, the deepest first, so that every read of the
// root passes the whole file.
inline std::string StoryBytes(long nodes) {
  constexpr char kStart[] = "\xBF\xAA\xCA\xBC";   // 开始
  constexpr char kEnding[] = "\xBD\xE1\xCA\xF8";  // 结束
  constexpr char kNode[] = "\xBE\xE7\xC7\xE9";    // 剧情
  const std::vector<std::string> paths = TreePaths(nodes);
  std::string out;
  for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
    out += "[" + *p + "]\r\n" + kNode + "=\xB5\xDA" + *p + "\xBD\xDA\xA3\xBA\xC4\xE3\xD4\xDA\xC3\xD4\xCE\xED"
           "\xC9\xAD\xC1\xD6\xC0\xEF\xD5\xD2\xC2\xB7\xA1\xA3\r\n";  // 第…节：你在迷雾森林里找路。
    if (*p == "1")
      out += std::string(kStart) + "=\xC4\xE3\xD0\xD1\xD4\xDA\xC9\xAD\xC1\xD6\xC0\xEF\xA1\xA3\r\n" + kEnding +
             "=\xC4\xE3\xD7\xDF\xB3\xF6\xC1\xCB\xC9\xAD\xC1\xD6\xA1\xA3\r\n";  // 你醒在森林里。 你走出了森林。
  }
  return out;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace store_bench
