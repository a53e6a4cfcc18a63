// The rows of the library's operations.
#include "studio/library_table.h"

namespace studio {
namespace {

// at throws std::out_of_range for a missing name, so it is used only for arguments the rows mark
// as not optional.
const std::string& Arg(const LibraryArguments& a, const char* name) { return a.at(name); }

}  // namespace

const std::vector<LibraryOperation>& LibraryOperations() {
  // Built once, on the first call; each row gives the name, its arguments as {name, option,
  // optional}, the function and its help.
  static const std::vector<LibraryOperation> operations = {
      {"new", {{"name", false, false}, {"start", true, false}, {"ending", true, false}},
       [](Workspace& w, const LibraryArguments& a, bool dry) {
         return NewStory(w, Arg(a, "name"), Arg(a, "start"), Arg(a, "ending"), dry);
       },
       u8"新建故事：只有开头 [1]，开始和结束文字用 --start、--ending 给出（GBK，CR LF）"},
      {"rename", {{"story", false, false}, {"to", false, false}},
       [](Workspace& w, const LibraryArguments& a, bool dry) { return RenameStory(w, Arg(a, "story"), Arg(a, "to"), dry); },
       u8"改名：故事文件、草稿和备份，以及在玩它的群的“进行的游戏”"},
      {"copy", {{"story", false, false}, {"to", false, false}},
       [](Workspace& w, const LibraryArguments& a, bool dry) { return CopyStory(w, Arg(a, "story"), Arg(a, "to"), dry); },
       u8"复制成一个新名字的故事"},
      {"delete", {{"story", false, false}, {"groups", true, true}},
       [](Workspace& w, const LibraryArguments& a, bool dry) {
         // groups is the only optional argument: left out it means leave, "end" ends the games,
         // and any other value is refused as bad_field.
         const auto groups = a.find("groups");
         // The Problem is wrapped in the variant so that both returns of the lambda have one type,
         // as its deduced return type requires.
         if (groups != a.end() && groups->second != "end" && groups->second != "leave")
           return std::variant<LibraryReport, Problem>(Problem{"bad_field", {"groups"}});
         const DeletedStoryGroups choice =
             groups != a.end() && groups->second == "end" ? DeletedStoryGroups::kEnd : DeletedStoryGroups::kLeave;
         return DeleteStory(w, Arg(a, "story"), choice, dry);
       },
       u8"删除：移到回收站（.studio/trash，插件不读），可以恢复；--groups end 结束在玩它的群的游戏，leave（默认）不动它们"},
      {"restore", {{"id", false, false}},
       [](Workspace& w, const LibraryArguments& a, bool dry) { return RestoreStory(w, Arg(a, "id"), dry); },
       u8"从回收站恢复（编号见 veldrin story list）"},
  };
  return operations;
}

// An exact, case-sensitive match against each row's name in table order; null when none matches.
const LibraryOperation* FindLibraryOperation(std::string_view name) {
  for (const LibraryOperation& op : LibraryOperations())
    if (name == op.name) return &op;
  return nullptr;
}

}  // namespace studio
