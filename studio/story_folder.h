// The files the studio reaches: the story files and the main configuration
// file of one run directory's configuration root, and the studio's own
// backups, drafts and saved routes in "config/Veldrin/.studio", which the
// plugins never read (they read only "<name>.ini"). Story names are GBK, as the plugins
// take them; paths are as the platform names files (natively UTF-8, on
// Windows the ANSI code page).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/durable_file.h"
#include "studio/path_rules.h"
#include "studio/problem.h"
#include "studio/save_intent.h"

namespace studio {

// The backups kept of each story.
constexpr int kKeptBackups = 10;

// A version of a story that the studio keeps in its folder: a backup (the
// file as a save replaced it; the newest kKeptBackups of each story stay) or
// a snapshot (a version the operator named, which nothing prunes).
struct KeptVersion {
  std::string id;        // "backup:20261212-140311", "snapshot:20261212-140311-2"
  std::string name;      // a snapshot's, GBK; empty for a backup
  std::string made_at;   // local time, "2026-12-12 14:03:11"
  std::uintmax_t size = 0;  // bytes of the story
  bool snapshot = false;
};

// The longest name of a snapshot, in bytes (GBK).
constexpr std::size_t kLongestSnapshotName = 200;

// A draft: unsaved edits of a story, kept on disk.
struct Draft {
  std::string bytes;
  std::string saved_at;      // local time, "2026-12-12 14:03:11"
  std::string base_digest;   // of the file the edits were made on
  PathMoves moves;           // where the edits move the groups in play at the save
};

class StoryFolder {
 public:
  explicit StoryFolder(std::string run_dir);
  // The folder of a configuration root itself (the folder of the main
  // configuration file).
  static StoryFolder ForRoot(std::string root);

  const std::string& root() const { return root_; }
  const std::string& main_config() const { return main_config_; }

  // The names of the stories below the root: every ".ini" file but the main
  // configuration file, folders joined with "\", sorted.
  std::vector<std::string> Stories() const;
  // The story file of a name; or why the name is not a story's: a control
  // character in it ("bad_story_name"), a name the plugins refuse
  // ("unsafe_name"), the main configuration file ("main_config_not_story"),
  // or a file that lies outside the configuration root once links are
  // followed ("outside_root").
  std::variant<std::string, Problem> StoryPath(std::string_view name) const;

  // The whole file; nothing when it does not exist or cannot be read
  // (`problem` says which).
  static std::optional<std::string> Read(const std::string& path, Problem* problem);

  // Writes the story durably, after keeping the file it replaces among the
  // backups; `backup` names the backup (empty when there was no file). A
  // story reached through a link is written where the link leads, and the
  // link stays; a read-only story is refused ("read_only").
  std::optional<Problem> Save(std::string_view name, std::string_view bytes, std::string* backup) const;

  // The drafts, the save records and the backups are as private as the
  // story they are of, in folders of the operator's alone.
  std::optional<Draft> ReadDraft(std::string_view name) const;
  bool HasDraft(std::string_view name) const;
  std::optional<Problem> WriteDraft(std::string_view name, const Draft& draft) const;
  void RemoveDraft(std::string_view name) const;

  // The backups and snapshots of a story, newest first.
  std::vector<KeptVersion> KeptVersions(std::string_view name) const;
  // The bytes of the story kept as version `id`; "no_such_version" when
  // the story has none of that id.
  std::variant<std::string, Problem> ReadKeptVersion(std::string_view name, std::string_view id) const;
  // Keeps `bytes` as a snapshot of the story named `label` (GBK, without
  // control characters, at most kLongestSnapshotName bytes: else
  // "bad_snapshot_name").
  std::variant<KeptVersion, Problem> WriteSnapshot(std::string_view name, std::string_view label,
                                                   std::string_view bytes) const;

  std::optional<Problem> WriteIntent(const SaveIntent& intent) const;
  void RemoveIntent(std::string_view name) const;
  // The save records left, of every story.
  std::vector<SaveIntent> Intents() const;

  std::optional<Problem> WriteRename(const RenameRecord& record) const;
  void RemoveRename(const RenameRecord& record) const;
  std::vector<RenameRecord> Renames() const;
  // The studio's own files of a story (its draft, its backups and
  // snapshots, its saved routes) under its new name.
  void MoveStudioFiles(std::string_view from, std::string_view to) const;
  // The routes file of a story (story/routes.h), kept with the drafts; its
  // bytes written durably.
  std::string RoutesPath(std::string_view name) const;
  std::optional<Problem> WriteRoutes(std::string_view name, std::string_view bytes) const;

  // Removes the temporary files that killed writes left below the root
  // (those older than a write can take).
  void RemoveAbandonedTemporaries() const;

  // A file of the studio's own about the story `name`, in `folder` of
  // config/Veldrin/.studio: the name and `suffix`.
  std::string StudioPath(std::string_view folder, std::string_view name, std::string_view suffix) const;
  // Writes a file of the studio's about the story `name` durably, as private
  // as the story.
  std::optional<Problem> WriteStudioFile(std::string_view name, const std::string& path, std::string_view bytes) const;

 private:
  std::optional<Problem> Backup(std::string_view name, const std::string& path, std::string* backup) const;
  // The files of a story's kind of version (its folder of .studio and the
  // suffix of its files), oldest first: by their time stamp and number.
  using Stamped = std::vector<std::pair<std::pair<std::string, long>, std::filesystem::path>>;
  Stamped StampedFiles(std::string_view kind, std::string_view name, std::string_view suffix) const;
  // The file for a new one, numbered after the last of the same second so
  // that their order is the order they were made in even after the oldest
  // are gone.
  std::string NewStampedFile(std::string_view kind, std::string_view name, std::string_view suffix,
                             std::string* stamp) const;

  StoryFolder() = default;

  std::string root_;
  std::string main_config_;
};

// A short digest of a file's bytes, to tell whether a file changed.
std::string Digest(std::string_view bytes);

// The problem of a failed write of `path`: "read_only" for a file that may
// not be written, else "write_failed" with the call and the system's reason.
Problem WriteProblem(const std::string& path, const store::SystemError& error);

}  // namespace studio
