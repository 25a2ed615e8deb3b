#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvels::platform {

// File steps of the settings store, POSIX only. Each reports failure with a
// reason in `error` (when given) and never throws.

// What `file` stands for when it is a symbolic link: the file at the end of
// its chain of links (for a `dangling` chain, the name it ends on that names
// nothing), or `file` itself when it is no link or the chain loops.
struct LinkTarget {
  std::filesystem::path path;
  bool isLink = false;
  bool dangling = false;
};
LinkTarget followLinks(const std::filesystem::path& file);

// Replaces folder/fileName by `contents` so that a crash at any moment leaves
// either the old file or the complete new one: the contents go to a temporary
// file in the same folder (".<fileName>.tmp-XXXXXX", mode 0600), which is
// fsynced, renamed over the target, and the folder is fsynced. Missing folders
// are created (mode 0700) and their parents fsynced. On failure the target is
// untouched and the temporary file is removed. When folder/fileName is a
// symbolic link to a file, that file is replaced the same way, beside itself,
// and the link stays; a dangling link is replaced by the file.
bool writeFileAtomically(const std::filesystem::path& folder, const std::string& fileName,
                         std::string_view contents, std::string* error = nullptr);

// How many broken copies of a file moveAside keeps.
inline constexpr int kKeptBrokenCopies = 5;

// Renames `file` to "<file>.broken-<n>", n one above the highest number of its
// broken copies there (1 when there are none), so the highest is the newest.
// Never replaces an existing file. Then deletes the broken copies older than
// the `keep` newest; a folder moved aside is never deleted. Returns the new path.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::string* error = nullptr,
                                               int keep = kKeptBrokenCopies);

// A file that failed to load and could not be moved aside then, known by its
// identity so that a later try never moves aside what replaced it.
struct BrokenFile {
  std::filesystem::path path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
std::optional<BrokenFile> identify(const std::filesystem::path& file);  // without following a link
enum class AsideResult { Gone, Moved, Failed };
// Moves `broken` aside (moveAside) while it is still the file at its path;
// Gone when it is not there any more.
AsideResult moveAsideAgain(const BrokenFile& broken, std::filesystem::path* movedTo, std::string* error);

// Removes the temporary files of folder/fileName that an interrupted write left
// behind and that were last modified more than `minAge` ago (a younger one may
// belong to a write in progress in another process). Returns how many it removed.
int removeStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName,
                           std::chrono::seconds minAge);

// The prefix of the temporary files of `fileName` (for tests and the clean-up).
std::string temporaryPrefix(const std::string& fileName);

}  // namespace tarvels::platform
