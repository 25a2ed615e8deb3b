#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvels::platform {

// File steps of the settings store, POSIX only. Each reports failure with a
// reason in `error` (when given) and never throws.

// Replaces folder/fileName by `contents` so that a crash at any moment leaves
// either the old file or the complete new one: the contents go to a temporary
// file in the same folder (".<fileName>.tmp-XXXXXX", mode 0600), which is
// fsynced, renamed over the target, and the folder is fsynced. Missing folders
// are created (mode 0700) and their parents fsynced. On failure the target is
// untouched and the temporary file is removed.
bool writeFileAtomically(const std::filesystem::path& folder, const std::string& fileName,
                         std::string_view contents, std::string* error = nullptr);

// Renames `file` to "<file>.broken-<n>" with the smallest n >= 1 that is free.
// Never replaces an existing file. Returns the new path.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::string* error = nullptr);

// Removes the temporary files of folder/fileName that an interrupted write left
// behind and that were last modified more than `minAge` ago (a younger one may
// belong to a write in progress in another process). Returns how many it removed.
int removeStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName,
                           std::chrono::seconds minAge);

// The prefix of the temporary files of `fileName` (for tests and the clean-up).
std::string temporaryPrefix(const std::string& fileName);

}  // namespace tarvels::platform
