// What the step plugin adds to a node's text when it sends it to the group
// (code-page-936 bytes): the line after an ending's text, and the death
// notice after a dead end's. The checker measures the messages a group gets
// with them.
#pragma once

namespace step {

constexpr char kStoryEnded[] = "\r\n\xB1\xBE\xB4\xCE\xB4\xF3\xC3\xB0\xCF\xD5\xBD\xE1\xCA\xF8\xA1\xA3";  // \r\n本次大冒险结束。
constexpr char kDeathNotice[] =
    "\r\n\xC4\xE3\xD2\xD1\xCB\xC0\xCD\xF6\xA3\xAC\xBD\xAB\xB7\xB5\xBB\xD8\xB3\xF5\xCA\xBC\xCE\xBB\xD6\xC3";  // \r\n你已死亡，将返回初始位置

}  // namespace step
