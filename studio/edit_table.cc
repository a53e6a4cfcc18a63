// The rows of the story edits, in the order the command line's help lists them.
#include "studio/edit_table.h"

namespace studio {
namespace {

// An argument that is there (the table's required ones always are).
const std::string& Arg(const EditArguments& a, const char* name) { return a.at(name); }

std::optional<std::string> Optional(const EditArguments& a, const char* name) {
  const auto found = a.find(name);
  return found != a.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

constexpr EditArgument kPath{"path", false, false};
constexpr EditArgument kText{"text", true, false};
constexpr EditArgument kOptionalText{"text", true, true};

}  // namespace

const char* GroupChoiceName(GroupChoice choice) { return choice == GroupChoice::kLeave ? "leave" : "follow"; }

std::optional<GroupChoice> GroupChoiceNamed(std::string_view name) {
  if (name == "follow") return GroupChoice::kFollow;
  if (name == "leave") return GroupChoice::kLeave;
  return std::nullopt;
}

const std::vector<EditOperation>& EditOperations() {
  static const std::vector<EditOperation> operations = {
      {"set_text", {kPath, kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a) { return SetText(d, Arg(a, "path"), Arg(a, "text")); },
       u8"改一个节点的剧情"},
      {"set_start", {kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a) { return SetStart(d, Arg(a, "text")); },
       u8"改 [1] 的开始"},
      {"set_ending", {kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a) { return SetEnding(d, Arg(a, "text")); },
       u8"改 [1] 的结束"},
      {"add_child", {kPath, kOptionalText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a) {
         return AddChild(d, Arg(a, "path"), Optional(a, "text").value_or(""));
       },
       u8"在节点下加一个选项（最小的空号）"},
      {"delete", {kPath}, GroupEffect::kSentToStart,
       [](const StoryDocument& d, const EditArguments& a) { return Delete(d, Arg(a, "path")); },
       u8"删除节点和它下面的节"},
      {"move", {{"from", false, false}, {"to", false, false}}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a) { return Move(d, Arg(a, "from"), Arg(a, "to")); },
       u8"移动或重新编号一个节点和它下面的节"},
      {"swap", {{"a", false, false}, {"b", false, false}}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a) { return Swap(d, Arg(a, "a"), Arg(a, "b")); },
       u8"互换两个选项和它们下面的节"},
      {"insert", {kPath, kOptionalText}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a) { return Insert(d, Arg(a, "path"), Optional(a, "text")); },
       u8"在某处腾出一个选项（后面的选项往后挪），有文本时在那里加一个节点"},
      {"close_gap", {kPath}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a) { return CloseGap(d, Arg(a, "path")); },
       u8"补上选项编号的缺口：后面的选项依次往前挪一个编号"},
  };
  return operations;
}

EditResult EditOperation::make(const StoryDocument& document, const EditArguments& arguments, bool keep_labels) const {
  EditResult edit = tree_edit(document, arguments);
  return keep_labels ? edit : FollowLabels(document, std::move(edit));
}

const EditOperation* FindEditOperation(std::string_view name) {
  for (const EditOperation& op : EditOperations())
    if (name == op.name) return &op;
  return nullptr;
}

}  // namespace studio
