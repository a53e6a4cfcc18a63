// The rows of the story edits, in the order the command line's help lists them.
#include "studio/edit_table.h"

#include <algorithm>

#include "term/encoding.h"

namespace studio {
namespace {

// An argument that is there (the table's required ones always are).
const std::string& Arg(const EditArguments& a, const char* name) { return a.at(name); }

// Returns a copy of the argument, or nullopt when it was not given.
std::optional<std::string> Optional(const EditArguments& a, const char* name) {
  const auto found = a.find(name);
  return found != a.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// Numbers from 1 joined by ",", as a kNumbers argument holds them; or why not.
std::variant<std::vector<int>, Problem> Numbers(const std::string& joined) {
  std::vector<int> numbers;
  std::size_t at = 0;
  // `<=` runs once more after a trailing comma, so "1," yields an empty piece and is refused, as
  // is an empty string.
  while (at <= joined.size()) {
    // When no comma remains, find returns npos and min clamps it to the end.
    const std::size_t comma = std::min(joined.find(',', at), joined.size());
    const std::string piece = joined.substr(at, comma - at);
    int n = 0;
    // At most 9 digits keeps n below 1,000,000,000, so the int cannot overflow.
    bool digits = !piece.empty() && piece.size() <= 9;
    for (char c : piece) {
      digits = digits && c >= '0' && c <= '9';
      // Non-digit characters still feed n, but the result is discarded because `digits` is already
      // false.
      n = n * 10 + (c - '0');
    }
    // Zero is refused: "0" and "1,0" both fail, and the problem shows the whole joined string.
    if (!digits || n < 1) return Problem{"bad_numbers", {term::ShowGbk(joined)}};
    numbers.push_back(n);
    // After the last piece, comma equals size, so at becomes size + 1 and the loop ends; "1,3"
    // yields [1, 3].
    at = comma + 1;
  }
  return numbers;
}

constexpr EditArgument kPath{"path", ArgumentKind::kPath, false};
constexpr EditArgument kText{"text", ArgumentKind::kText, false};
// The same name as kText, but marked optional by the third field.
constexpr EditArgument kOptionalText{"text", ArgumentKind::kText, true};

EditResult CopyRow(const StoryDocument& d, const EditArguments& a, const StoryLookup& stories) {
  const std::optional<std::string> other = Optional(a, "from_story");
  // Without from_story, `d` is both the target and the source of the copy.
  if (!other) return Copy(d, Arg(a, "from"), Arg(a, "to"), d);
  // An empty lookup function cannot resolve any other story, so the name given is reported as
  // missing.
  if (!stories) return Problem{"no_such_story", {term::ShowGbk(*other)}};
  const auto source = stories(*other);
  // The lookup returns either a problem, passed on unchanged, or the source document.
  if (const Problem* p = std::get_if<Problem>(&source)) return *p;
  return Copy(d, Arg(a, "from"), Arg(a, "to"), *std::get<const StoryDocument*>(source));
}

EditResult ReplaceRow(const StoryDocument& d, const EditArguments& a, const StoryLookup&) {
  std::vector<int> numbers;
  // Without `hits` the numbers stay empty when passed to Replace.
  if (const std::optional<std::string> hits = Optional(a, "hits")) {
    auto parsed = Numbers(*hits);
    if (const Problem* p = std::get_if<Problem>(&parsed)) return *p;
    numbers = std::get<std::vector<int>>(std::move(parsed));
  }
  // `whole_word` is a flag: its presence alone counts, whatever value it holds.
  return Replace(d, {Arg(a, "find"), a.count("whole_word") != 0}, Arg(a, "with"), numbers);
}

}  // namespace

// Every choice other than kLeave is named "follow".
const char* GroupChoiceName(GroupChoice choice) { return choice == GroupChoice::kLeave ? "leave" : "follow"; }

std::optional<GroupChoice> GroupChoiceNamed(std::string_view name) {
  if (name == "follow") return GroupChoice::kFollow;
  if (name == "leave") return GroupChoice::kLeave;
  // Any name other than these two is unknown.
  return std::nullopt;
}

const std::vector<EditOperation>& EditOperations() {
  using K = ArgumentKind;
  // Each row gives a name, its arguments, what the edit does to groups, the function that builds
  // the edit, and its help text; the static is built once, on the first call.
  static const std::vector<EditOperation> operations = {
      {"set_text", {kPath, kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) {
         return SetText(d, Arg(a, "path"), Arg(a, "text"));
       },
       u8"改一个节点的剧情"},
      {"set_start", {kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) { return SetStart(d, Arg(a, "text")); },
       u8"改 [1] 的开始"},
      {"set_ending", {kText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) { return SetEnding(d, Arg(a, "text")); },
       u8"改 [1] 的结束"},
      {"add_child", {kPath, kOptionalText}, GroupEffect::kNone,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) {
         return AddChild(d, Arg(a, "path"), Optional(a, "text").value_or(""));
       },
       u8"在节点下加一个选项（最小的空号）"},
      {"delete", {kPath}, GroupEffect::kSentToStart,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) { return Delete(d, Arg(a, "path")); },
       u8"删除节点和它下面的节"},
      {"move", {{"from", K::kPath, false}, {"to", K::kPath, false}}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) {
         return Move(d, Arg(a, "from"), Arg(a, "to"));
       },
       u8"移动或重新编号一个节点和它下面的节"},
      {"copy", {{"from", K::kPath, false}, {"to", K::kPath, false}, {"from_story", K::kStory, true}},
       GroupEffect::kNone, CopyRow,
       u8"把一个节点和它下面的节复制到一个空位置（剧情、别的键和注释照原样；--from-story 故事名：从同一配置目录里的另一个故事复制）"},
      {"swap", {{"a", K::kPath, false}, {"b", K::kPath, false}}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) { return Swap(d, Arg(a, "a"), Arg(a, "b")); },
       u8"互换两个选项和它们下面的节"},
      {"insert", {kPath, kOptionalText}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) {
         return Insert(d, Arg(a, "path"), Optional(a, "text"));
       },
       u8"在某处腾出一个选项（后面的选项往后挪），有文本时在那里加一个节点"},
      {"close_gap", {kPath}, GroupEffect::kCarried,
       [](const StoryDocument& d, const EditArguments& a, const StoryLookup&) { return CloseGap(d, Arg(a, "path")); },
       u8"补上选项编号的缺口：后面的选项依次往前挪一个编号"},
      {"replace",
       {{"find", K::kText, false}, {"with", K::kText, false}, {"whole_word", K::kFlag, true},
        {"hits", K::kNumbers, true}},
       GroupEffect::kNone, ReplaceRow,
       u8"把每个剧情和 [1] 的开始、结束里的一段文字换成另一段，一次改完（--whole-word：只换前后是标点、空白或文本两头的；"
       u8"--hits 1,3：只换这几处，编号见 --dry-run）"},
  };
  // The rows live for the whole program, so pointers into them stay valid.
  return operations;
}

EditResult EditOperation::make(const StoryDocument& document, const EditArguments& arguments, bool keep_labels,
                               const StoryLookup& stories) const {
  EditResult edit = tree_edit(document, arguments, stories);
  // Unless the labels are kept, the built edit is passed to FollowLabels along with the document
  // it was made from.
  return keep_labels ? edit : FollowLabels(document, std::move(edit));
}

const EditOperation* FindEditOperation(std::string_view name) {
  // A linear search that returns the first row whose name matches, or nullptr if none does.
  for (const EditOperation& op : EditOperations())
    if (name == op.name) return &op;
  return nullptr;
}

}  // namespace studio
