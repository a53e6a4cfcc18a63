// Story files, backups and drafts on disk.
#include "studio/story_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <filesystem>

#include "store/durable_file.h"
#include "store/file_name.h"
#include "store/game_names.h"
#include "store/store.h"
#include "store/story_name.h"
#include "studio/record_fields.h"
#include "term/system_message.h"
#include "term/encoding.h"
#include "term/named_files.h"
#include "term/native_path.h"

namespace studio {
namespace {

namespace fs = std::filesystem;

// The folder below the root that holds every file of the studio's own; Stories does not descend
// into any folder of this name at any depth, so nothing kept there is ever listed as a story.
constexpr char kStudioFolder[] = ".studio";
// The first line of a draft file; ReadDraft compares the file's start against it without the
// terminating NUL (sizeof - 1), and ignores that line as a header line since its first word is
// none of base, saved or moves.
constexpr char kDraftMagic[] = "veldrin draft 1";
// The first line of a snapshot file; ParseSnapshot requires it, and sizeof kSnapshotMagic (with
// its NUL) is also the offset just past the newline that follows it.
constexpr char kSnapshotMagic[] = "veldrin snapshot 1";
constexpr char kBackups[] = "backups";
constexpr char kSnapshots[] = "snapshots";
constexpr char kBackupSuffix[] = ".bak";
constexpr char kSnapshotSuffix[] = ".snap";
// A kept version's id: its kind and its file's stamp.
constexpr char kBackupId[] = "backup:";
// ReadKeptVersion tells a snapshot id from a backup id by these prefixes alone, so the two must
// differ at their start.
constexpr char kSnapshotId[] = "snapshot:";

// Copies the bytes of a text::Text, which need not end in a NUL, by size.
std::string Text(const text::Text& t) { return std::string(t.data(), t.size()); }

// StudioPath spells its paths with "\" between folders and passes the whole through here to get
// the platform's form of the name.
std::string Native(std::string_view gbk) { return Text(store::NativeFileName(gbk)); }

// A path for a message: UTF-8.
std::string Shown(const std::string& path) { return term::Utf8FromArgument(path); }


// Both formats used here fit the 32-byte buffer: "%Y%m%d-%H%M%S" gives 15 characters and "%Y-%m-%d
// %H:%M:%S" gives 19.
std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  char out[32] = "";
  std::strftime(out, sizeof out, format, std::localtime(&now));
  return out;
}

// False for an empty view, so a stamp part of length zero is refused.
bool AllDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// When a kept version was made, in the order they were made in: its time
// stamp (20261212-140311) and its number within that second (1 for none,
// "-2"…); nothing for a file that is none.
std::optional<std::pair<std::string, long>> StampOrder(std::string_view v) {
  // "20261212-140311" passes: eight digits, a '-' at index 8 and six digits at 9 to 14; a file
  // name like "a.b.20261212-140311.bak" seen by story "a" yields "b.20261212-140311" and fails
  // here, so one story never claims another's files.
  if (v.size() < 15 || v[8] != '-' || !AllDigits(v.substr(0, 8)) || !AllDigits(v.substr(9, 6))) return std::nullopt;
  // A plain stamp counts as number 1, so it sorts before the "-2" of the same second.
  if (v.size() == 15) return std::make_pair(std::string(v), 1L);
  // "20261212-140311-" fails since AllDigits refuses the empty rest; at most nine digits keep the
  // number below 2^31, so std::stol cannot overflow even where long is 32 bits.
  if (v[15] != '-' || !AllDigits(v.substr(16)) || v.size() > 16 + 9) return std::nullopt;
  // "20261212-140311-2" gives ("20261212-140311", 2); "-1" and "-01" also parse, to 1, which
  // StampOf spells without a suffix.
  return std::make_pair(std::string(v.substr(0, 15)), std::stol(std::string(v.substr(16))));
}

// A time stamp and its number as a file of the studio spells them
// (20261212-140311, 20261212-140311-2).
std::string StampOf(const std::pair<std::string, long>& order) {
  // Number 1 is spelled bare and any other with "-N": ("20261212-140311", 3) gives
  // "20261212-140311-3"; this is the inverse of StampOrder only for spellings the studio itself
  // writes.
  return order.first + (order.second > 1 ? "-" + std::to_string(order.second) : "");
}

// The time of a stamp as the operator reads it: 2026-12-12 14:03:11.
std::string TimeOfStamp(std::string_view s) {
  // Takes fixed positions, so `s` must be a stamp StampOrder accepted (at least 15 characters);
  // any "-N" suffix is ignored.
  return std::string(s.substr(0, 4)) + "-" + std::string(s.substr(4, 2)) + "-" + std::string(s.substr(6, 2)) + " " +
         std::string(s.substr(9, 2)) + ":" + std::string(s.substr(11, 2)) + ":" + std::string(s.substr(13, 2));
}

// "veldrin snapshot 1\nname <hex>\n\n" and the story's bytes.
std::string SnapshotFile(std::string_view label, std::string_view bytes) {
  // The label goes through HexField so ParseSnapshot can take it back as one word with
  // FromHexField; the blank line ends the header, and since the parser looks for the first "\n\n"
  // the story's bytes may hold blank lines of their own.
  return std::string(kSnapshotMagic) + "\nname " + HexField(label) + "\n\n" + std::string(bytes);
}

bool ParseSnapshot(const std::string& file, std::string* label, std::string* bytes) {
  const std::size_t end = file.find("\n\n");
  if (end == std::string::npos || file.compare(0, sizeof kSnapshotMagic - 1, kSnapshotMagic) != 0) return false;
  // The header text runs from just past the magic line's newline to the blank line; it must split
  // into exactly the words "name" and the hex label.
  const std::vector<std::string_view> name = Words(std::string_view(file).substr(sizeof kSnapshotMagic, end - sizeof kSnapshotMagic));
  if (name.size() != 2 || name[0] != "name" || !FromHexField(name[1], label)) return false;
  *bytes = file.substr(end + 2);
  return true;
}

// The folders down to `file`'s, each made the operator's alone (natively;
// Windows gives a new folder its parent's access).
std::optional<Problem> MakeFolders(const std::string& file, const std::string& root) {
  std::error_code ec;
  const fs::path folder = term::PathFromText(file).parent_path();
  // Succeeds, with no error, when the folders already exist.
  fs::create_directories(folder, ec);
  if (ec) return Problem{"write_failed", {Shown(term::TextFromPath(folder)), "mkdir", term::ErrorCodeMessage(ec)}};
  const fs::path top = term::PathFromText(root);
  // Climbs from the file's folder toward the root, setting each folder to owner read, write and
  // search only (replace drops group and other); the root itself is left as it is, and an empty or
  // top-level path ends the walk.
  for (fs::path f = folder; !f.empty() && f != top && f.has_relative_path(); f = f.parent_path()) {
    fs::permissions(f, fs::perms::owner_all, fs::perm_options::replace, ec);
    // A path that is its own parent is the top of the file system; stopping there keeps the loop
    // from repeating forever.
    if (f.parent_path() == f) break;
  }
  return std::nullopt;
}

text::Text AsText(const std::string& s) { return text::Text(s.data(), s.size()); }

// `bytes` durably over `path`; a new file takes the mode of `like`.
bool Replace(const std::string& path, std::string_view bytes, store::SystemError* error,
             const std::string* like = nullptr) {
  // Kept in this frame so the pointer handed to ReplaceFileDurably stays valid for the whole call.
  const text::Text like_text = like != nullptr ? AsText(*like) : text::Text();
  return store::ReplaceFileDurably(AsText(path), store::TemporaryBeside(AsText(path)), bytes, error,
                                   like != nullptr ? &like_text : nullptr);
}

// Where a file reached through links really lies, when it exists.
fs::path RealPath(const fs::path& path) {
  std::error_code ec;
  // Resolves links in the part of the path that exists; on an error the path comes back as given.
  const fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path : real;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  // The relative path is empty when none can be formed (different roots) and starts with ".." when
  // the path leaves the folder: root "/c/config" and "/c/config/a/b.ini" give "a/b.ini" (inside),
  // "/c/other.ini" gives "../other.ini" (outside); the folder itself gives "." and counts as
  // inside.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  // Each byte is taken as unsigned so high GBK bytes are not sign-extended; the product wraps
  // modulo 2^64.
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char out[48];
  // The byte count, a '-', then the hash as 16 hex digits; the longest result is 20 + 1 + 16
  // characters plus the NUL, within 48; files of different lengths never share a digest.
  std::snprintf(out, sizeof out, "%zu-%016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return out;
}

Problem WriteProblem(const std::string& path, const store::SystemError& error) {
  // A refusal from the "access" call is reported as a read-only file with the path alone; any
  // other failure names the call and the system's message.
  if (std::string_view(error.call) == "access") return {"read_only", {Shown(path)}};
  return {"write_failed", {Shown(path), error.call, term::SystemMessage(error.code)}};
}

StoryFolder::StoryFolder(std::string run_dir) : StoryFolder(ForRoot(Text(store::ConfigRootBelow(run_dir)))) {}

// Builds through the private default constructor; the main configuration file's path is derived
// from the root, and Stories and StoryPath use it to exclude that file.
StoryFolder StoryFolder::ForRoot(std::string root) {
  StoryFolder folder;
  folder.root_ = std::move(root);
  folder.main_config_ = Text(store::MainConfigIn(folder.root_));
  return folder;
}

std::vector<std::string> StoryFolder::Stories() const {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path root = term::PathFromText(root_);
  // Steps with increment(ec) so a folder that cannot be read ends the walk quietly instead of
  // throwing, and the names found so far are returned.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory() && it->path().filename() == kStudioFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != store::kStorySuffix) continue;
    // root/sub/a.ini becomes "sub/a", which GbkFileName turns into the GBK story name.
    fs::path relative = it->path().lexically_relative(root);
    relative.replace_extension();
    const text::Text name = store::GbkFileName(term::TextFromPath(relative));
    // A name with no GBK form, or one IsSafeStoryName refuses, is skipped rather than listed
    // unusable.
    if (name.empty() || !store::IsSafeStoryName(text::View(name))) continue;
    // The main configuration file also ends in the story suffix; both paths pass through
    // PathFromText so they are compared in one spelling.
    if (term::PathFromText(term::TextFromPath(it->path())) == term::PathFromText(main_config_)) continue;
    names.push_back(Text(name));
  }
  // Sorted by bytes, which for GBK names is not alphabetical order.
  std::sort(names.begin(), names.end());
  return names;
}

std::variant<std::string, Problem> StoryFolder::StoryPath(std::string_view name) const {
  const std::string shown = term::ShowGbk(name);
  // Bytes below 0x20 and 0x7F are refused; a GBK two-byte character never uses them as its second
  // byte, so only true control characters are caught.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Problem{"bad_story_name", {shown}};
  // Empty for a name the plugins refuse, or one with no file name here.
  const std::string path = Text(store::StoryFileIn(root_, name));
  if (path.empty()) return Problem{"unsafe_name", {shown}};
  // Both sides are resolved, so a link inside the root that leads out is caught, and a root that
  // is itself a link does not make every story look outside.
  const fs::path real = RealPath(term::PathFromText(path)), root = RealPath(term::PathFromText(root_));
  std::error_code ec;
  // Equal resolved paths catch links; fs::equivalent also catches another name for the same file;
  // an error there (such as a missing story file) counts as not equivalent.
  if (real == RealPath(term::PathFromText(main_config_)) || fs::equivalent(real, term::PathFromText(main_config_), ec))
    return Problem{"main_config_not_story", {shown}};
  if (!Inside(real, root)) return Problem{"outside_root", {shown}};
  // The path as named, not resolved; Save resolves it again to write where a link leads.
  return path;
}

std::optional<std::string> StoryFolder::Read(const std::string& path, Problem* problem) {
  std::error_code ec;
  const fs::path p = term::PathFromText(path);
  // fs::status follows links; a status that cannot be got (for example a folder on the way that
  // may not be searched) is not "known", so exists is false and it is reported as missing.
  const fs::file_status status = fs::status(p, ec);
  if (!fs::exists(status)) {
    *problem = {"file_missing", {Shown(path)}};
    return std::nullopt;
  }
  // Folders, devices and the like are refused before any read is tried.
  if (!fs::is_regular_file(status)) {
    *problem = {"not_a_file", {Shown(path)}};
    return std::nullopt;
  }
  term::InputFile file = term::ReadInputFile(path);
  // The file can vanish between the status check and the read, so a missing file is mapped again
  // here.
  if (file.problem == term::InputProblem::kMissing) {
    *problem = {"file_missing", {Shown(path)}};
    return std::nullopt;
  }
  if (file.problem != term::InputProblem::kNone) {
    *problem = {"read_failed", {Shown(path), file.reason}};
    return std::nullopt;
  }
  return std::move(file.bytes);
}

std::string StoryFolder::StudioPath(std::string_view folder, std::string_view name, std::string_view suffix) const {
  // Example: story "sub\a" with folder backups and suffix ".bak" gives the root plus
  // ".studio\backups\sub\a.bak" in native form, so studio files mirror the story's subfolders; an
  // empty name and suffix give the kind's folder itself.
  return root_ + Native("\\" + std::string(kStudioFolder) + "\\" + std::string(folder) + "\\" + std::string(name) +
                        std::string(suffix));
}

std::optional<Problem> StoryFolder::WriteStudioFile(std::string_view name, const std::string& path,
                                                    std::string_view bytes) const {
  // The folders come first, since a story's first draft or backup finds none.
  if (auto problem = MakeFolders(path, root_)) return problem;
  const auto story = StoryPath(name);
  // When the story's name resolves to a file, that file's mode is the model for a new studio file;
  // otherwise `like` is null.
  const std::string* like = std::get_if<std::string>(&story);
  store::SystemError error;
  if (!Replace(path, bytes, &error, like)) return WriteProblem(path, error);
  return std::nullopt;
}

StoryFolder::Stamped StoryFolder::StampedFiles(std::string_view kind, std::string_view name,
                                               std::string_view suffix) const {
  // The parent of the path for the bare name, so "sub\a" looks in backups\sub.
  const fs::path folder = term::PathFromText(StudioPath(kind, name, "")).parent_path();
  // Only the last part of the name plus a dot: "sub\a" gives "a.".
  const std::string prefix = term::TextFromPath(term::PathFromText(Native(name)).filename()) + ".";
  Stamped all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string file = term::TextFromPath(e.path().filename());
    // Files must be longer than prefix and suffix together, and start and end with them;
    // "a.20261212-140311-2.bak" leaves the stamp "20261212-140311-2".
    if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string_view stamp = std::string_view(file).substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    if (const auto order = StampOrder(stamp)) all.emplace_back(*order, e.path());
  }
  // Stamps have fixed-width digits, so string order is time order; ties go to the number, then to
  // the path.
  std::sort(all.begin(), all.end());
  return all;
}

std::string StoryFolder::NewStampedFile(std::string_view kind, std::string_view name, std::string_view suffix,
                                        std::string* stamp) const {
  // Second resolution: two versions in the same second get numbers to keep them apart.
  const std::string now = LocalTime("%Y%m%d-%H%M%S");
  long number = 1;
  // The list is oldest first, so the last file of this second has the highest number: with
  // "-140311" and "-140311-2" present the new one gets 3; with none this second it gets 1 and no
  // suffix.
  for (const auto& [order, file] : StampedFiles(kind, name, suffix))
    if (order.first == now) number = order.second + 1;
  *stamp = StampOf({now, number});
  return StudioPath(kind, name, "." + *stamp + std::string(suffix));
}

std::optional<Problem> StoryFolder::Backup(std::string_view name, const std::string& path, std::string* backup) const {
  Problem unreadable;
  const std::optional<std::string> old = Read(path, &unreadable);
  // No file yet means nothing to back up and no backup name; any other read problem stops the save
  // before the story is touched.
  if (!old) return unreadable.code == "file_missing" ? std::nullopt : std::optional<Problem>(unreadable);
  std::string stamp;
  *backup = NewStampedFile(kBackups, name, kBackupSuffix, &stamp);
  if (auto problem = WriteStudioFile(name, *backup, *old)) return problem;

  // The oldest go when there are more than kKeptBackups.
  const auto all = StampedFiles(kBackups, name, kBackupSuffix);
  std::error_code ec;
  // Removes the oldest size - kKeptBackups: with 12 files, indexes 0 and 1 go; written as i +
  // kKeptBackups < size so no unsigned subtraction can wrap when there are fewer.
  for (std::size_t i = 0; i + kKeptBackups < all.size(); ++i) fs::remove(all[i].second, ec);
  return std::nullopt;
}

std::vector<KeptVersion> StoryFolder::KeptVersions(std::string_view name) const {
  std::vector<std::pair<std::pair<std::string, long>, KeptVersion>> all;
  for (const auto& [order, file] : StampedFiles(kBackups, name, kBackupSuffix)) {
    std::error_code ec;
    // A backup whose size cannot be read is left out of the list.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec) all.push_back({order, {std::string(kBackupId) + StampOf(order), "", TimeOfStamp(order.first), size, false}});
  }
  for (const auto& [order, file] : StampedFiles(kSnapshots, name, kSnapshotSuffix)) {
    Problem unreadable;
    // A snapshot is read whole, since its label lives in its header and its size is that of the
    // story after the header, not of the file.
    const std::optional<std::string> bytes = Read(term::TextFromPath(file), &unreadable);
    std::string label, story;
    if (bytes && ParseSnapshot(*bytes, &label, &story))
      all.push_back({order, {std::string(kSnapshotId) + StampOf(order), label, TimeOfStamp(order.first), story.size(), true}});
  }
  // Newest first by stamp and number; std::sort does not keep the order of a backup and a snapshot
  // with the same stamp and number.
  std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<KeptVersion> out;
  for (auto& [order, version] : all) out.push_back(std::move(version));
  return out;
}

std::variant<std::string, Problem> StoryFolder::ReadKeptVersion(std::string_view name, std::string_view id) const {
  // substr clamps to the id's length, so a short id just fails to match.
  const bool snapshot = id.substr(0, sizeof kSnapshotId - 1) == kSnapshotId;
  const bool backup = id.substr(0, sizeof kBackupId - 1) == kBackupId;
  // An id with neither prefix gives an empty stamp, which StampOrder refuses, ending at
  // "no_such_version".
  const std::string_view stamp = id.substr(snapshot ? sizeof kSnapshotId - 1 : backup ? sizeof kBackupId - 1 : id.size());
  const auto order = StampOrder(stamp);
  // A stamp as the files spell it, and no other: "-1" names no file.
  if ((snapshot || backup) && order && StampOf(*order) == stamp) {
    Problem problem;
    const std::optional<std::string> bytes =
        Read(StudioPath(snapshot ? kSnapshots : kBackups, name,
                        "." + std::string(stamp) + (snapshot ? kSnapshotSuffix : kBackupSuffix)),
             &problem);
    // A missing file falls through to "no_such_version"; other read failures are reported as they
    // are.
    if (!bytes && problem.code != "file_missing") return problem;
    std::string label, story;
    if (bytes && !snapshot) return *bytes;
    if (bytes && ParseSnapshot(*bytes, &label, &story)) return story;
    // The file exists but its header does not parse as a snapshot.
    if (bytes) return Problem{"read_failed", {std::string(id), "snapshot"}};
  }
  return Problem{"no_such_version", {term::ShowGbk(name), std::string(id)}};
}

std::variant<KeptVersion, Problem> StoryFolder::WriteSnapshot(std::string_view name, std::string_view label,
                                                             std::string_view bytes) const {
  const bool control = std::any_of(label.begin(), label.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  // The length is counted in bytes of the GBK label, so a label of two-byte characters may hold
  // half as many.
  if (label.empty() || control || label.size() > kLongestSnapshotName)
    return Problem{"bad_snapshot_name", {term::ShowGbk(label), std::to_string(kLongestSnapshotName)}};
  std::string stamp;
  const std::string path = NewStampedFile(kSnapshots, name, kSnapshotSuffix, &stamp);
  if (auto problem = WriteStudioFile(name, path, SnapshotFile(label, bytes))) return *problem;
  // Shaped as KeptVersions would list it: the id from the new stamp, the time from that stamp and
  // the size of the story bytes without the header.
  return KeptVersion{std::string(kSnapshotId) + stamp, std::string(label),
                     TimeOfStamp(stamp), bytes.size(), true};
}

std::optional<Problem> StoryFolder::Save(std::string_view name, std::string_view bytes, std::string* backup) const {
  // Cleared first so the caller sees an empty name whenever no backup was made, including on
  // failure.
  backup->clear();
  const auto path = StoryPath(name);
  if (const Problem* p = std::get_if<Problem>(&path)) return *p;
  // Where a link leads: the link stays a link.
  const std::string target = term::TextFromPath(RealPath(term::PathFromText(std::get<std::string>(path))));
  store::SystemError error;
  // A read-only story is refused before its backup is made.
  if (!store::MayReplace(AsText(target), &error)) return WriteProblem(target, error);
  // The backup reads the target's current bytes but is filed under the story's name.
  if (auto problem = Backup(name, target, backup)) return problem;
  if (!Replace(target, bytes, &error)) return WriteProblem(target, error);
  return std::nullopt;
}

// "veldrin draft 1\nbase <digest>\nsaved <time>\n" and one "moves <rules>"
// line per edit that moves groups, an empty line, and the bytes.
std::optional<Draft> StoryFolder::ReadDraft(std::string_view name) const {
  Problem ignored;
  // Any read problem, missing or not, simply means there is no draft.
  const std::optional<std::string> file = Read(StudioPath("drafts", name, ".draft"), &ignored);
  if (!file) return std::nullopt;
  const std::size_t end = file->find("\n\n");
  // The first blank line ends the header, so the edited bytes may contain blank lines.
  if (end == std::string::npos || file->compare(0, sizeof kDraftMagic - 1, kDraftMagic) != 0) return std::nullopt;
  Draft draft;
  bool base = false, saved = false;
  for (std::string_view head = std::string_view(*file).substr(0, end); !head.empty();) {
    const std::string_view line = head.substr(0, head.find('\n'));
    // Drops the line and its newline; a last line without one is dropped whole.
    head.remove_prefix(line.size() < head.size() ? line.size() + 1 : line.size());
    const std::vector<std::string_view> w = Words(line);
    if (w.size() >= 2 && w[0] == "base") {
      draft.base_digest = std::string(w[1]), base = true;
    } else if (w.size() >= 2 && w[0] == "saved") {
      // Everything after "saved " is kept, so the time's inner space survives: "saved 2026-12-12
      // 14:03:11" gives "2026-12-12 14:03:11".
      draft.saved_at = std::string(line.substr(6)), saved = true;
    } else if (w.size() == 2 && w[0] == "moves") {
      const std::optional<PathRules> rules = RulesFromField(w[1]);
      // One moves line that does not parse makes the whole draft unreadable, so its edits are
      // never taken with only part of their moves.
      if (!rules) return std::nullopt;
      draft.moves.push_back(*rules);
    }
  }
  // Unknown lines are ignored, but a draft without both a base and a saved line is none.
  if (!base || !saved) return std::nullopt;
  draft.bytes = file->substr(end + 2);
  return draft;
}

std::optional<Problem> StoryFolder::WriteDraft(std::string_view name, const Draft& draft) const {
  // The saved time is the moment of this write; draft.saved_at is not used.
  std::string file = std::string(kDraftMagic) + "\nbase " + draft.base_digest + "\nsaved " +
                     LocalTime("%Y-%m-%d %H:%M:%S") + "\n";
  // One line per move, in the draft's order, which ReadDraft keeps when it reads them back.
  for (const PathRules& rules : draft.moves) file += "moves " + RulesField(rules) + "\n";
  return WriteStudioFile(name, StudioPath("drafts", name, ".draft"), file + "\n" + draft.bytes);
}

bool StoryFolder::HasDraft(std::string_view name) const {
  std::error_code ec;
  // An error in checking counts as no draft.
  return fs::exists(term::PathFromText(StudioPath("drafts", name, ".draft")), ec);
}

void StoryFolder::RemoveDraft(std::string_view name) const {
  std::error_code ec;
  // A missing draft is no error; other failures are ignored too.
  fs::remove(term::PathFromText(StudioPath("drafts", name, ".draft")), ec);
}

std::optional<Problem> StoryFolder::WriteIntent(const SaveIntent& intent) const {
  // The record is filed under the story's name and takes that story's mode.
  return WriteStudioFile(intent.story, StudioPath("saves", intent.story, ".save"), IntentFile(intent));
}

void StoryFolder::RemoveIntent(std::string_view name) const {
  std::error_code ec;
  fs::remove(term::PathFromText(StudioPath("saves", name, ".save")), ec);
}

namespace {

// The records of a kind (a folder of .studio, a suffix) that parse.
template <typename Record, typename Parse>
std::vector<Record> Records(const StoryFolder& folder, const char* kind, const char* suffix, Parse parse) {
  std::vector<Record> records;
  std::error_code ec;
  // The kind's folder; walked recursively because story names with subfolders put their files in
  // subfolders.
  const fs::path dir = term::PathFromText(folder.StudioPath(kind, "", ""));
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != suffix) continue;
    Problem unreadable;
    const std::optional<std::string> file = StoryFolder::Read(term::TextFromPath(it->path()), &unreadable);
    // Files that cannot be read or parsed are skipped; the records come in directory order,
    // unsorted.
    if (std::optional<Record> record = file ? parse(*file) : std::optional<Record>())
      records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace

std::vector<SaveIntent> StoryFolder::Intents() const {
  return Records<SaveIntent>(*this, "saves", ".save", ParseIntentFile);
}

std::optional<Problem> StoryFolder::WriteRename(const RenameRecord& record) const {
  // Filed under the new name but made as private as the story under the old one, which still
  // exists when the record is written.
  return WriteStudioFile(record.from, StudioPath("renames", record.to, ".rename"), RenameFile(record));
}

void StoryFolder::RemoveRename(const RenameRecord& record) const {
  std::error_code ec;
  fs::remove(term::PathFromText(StudioPath("renames", record.to, ".rename")), ec);
}

std::vector<RenameRecord> StoryFolder::Renames() const {
  return Records<RenameRecord>(*this, "renames", ".rename", ParseRenameFile);
}

void StoryFolder::MoveStudioFiles(std::string_view from, std::string_view to) const {
  std::error_code ec;
  // Never over a file of the new name (a story deleted under that name left
  // its own): such a file stays under the old name, where nothing prunes it.
  const auto move = [&ec](const std::string& a, const std::string& b) {
    if (fs::exists(term::PathFromText(b), ec)) return;
    // The new name may lie in another subfolder, whose folder may not exist yet.
    fs::create_directories(term::PathFromText(b).parent_path(), ec);
    // A failed rename leaves the file under the old name.
    fs::rename(term::PathFromText(a), term::PathFromText(b), ec);
  };
  if (HasDraft(from)) move(StudioPath("drafts", from, ".draft"), StudioPath("drafts", to, ".draft"));
  if (fs::exists(term::PathFromText(RoutesPath(from)), ec)) move(RoutesPath(from), RoutesPath(to));
  // Each backup and snapshot keeps its stamp: backups\a.20261212-140311.bak becomes
  // backups\b.20261212-140311.bak, so their order survives the rename.
  for (const auto& [kind, suffix] : {std::pair{kBackups, kBackupSuffix}, {kSnapshots, kSnapshotSuffix}})
    for (const auto& [order, file] : StampedFiles(kind, from, suffix))
      move(term::TextFromPath(file), StudioPath(kind, to, "." + StampOf(order) + suffix));
}

std::string StoryFolder::RoutesPath(std::string_view name) const { return StudioPath("routes", name, ".routes"); }

std::optional<Problem> StoryFolder::WriteRoutes(std::string_view name, std::string_view bytes) const {
  return WriteStudioFile(name, RoutesPath(name), bytes);
}

void StoryFolder::RemoveAbandonedTemporaries() const {
  // A write takes well under this; a file older was left by a killed writer.
  constexpr auto kAbandoned = std::chrono::minutes(10);
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  std::vector<fs::path> abandoned;
  // Walks the whole root, including the studio folder, since stories and studio files are both
  // written through temporaries beside them.
  for (fs::recursive_directory_iterator it(term::PathFromText(root_), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !store::IsTemporaryName(term::TextFromPath(it->path().filename()))) continue;
    // Where the time cannot be read, the file is kept; the next increment sets ec afresh, so the
    // walk goes on.
    const auto written = it->last_write_time(ec);
    if (!ec && now - written > kAbandoned) abandoned.push_back(it->path());
  }
  // Removed only after the walk so that the iterator never meets files deleted under it.
  for (const fs::path& p : abandoned) fs::remove(p, ec);
}

}  // namespace studio
