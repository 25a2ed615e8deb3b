#include "atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace tarvels::platform {
namespace {

namespace fs = std::filesystem;

void setError(std::string* error, const std::string& what, const fs::path& p, int err) {
  if (error) *error = what + " " + p.string() + ": " + std::strerror(err);
}

fs::path parentOf(const fs::path& p) {
  fs::path parent = p.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// fsync of a folder, so that a rename or a new entry in it is durable. Some
// file systems cannot sync a folder and say EINVAL; there is nothing more to do.
bool syncFolder(const fs::path& folder, std::string* error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    setError(error, "cannot open folder", folder, errno);
    return false;
  }
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) {
    setError(error, "cannot sync folder", folder, err);
    return false;
  }
  return true;
}

bool isFolder(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const fs::path& folder, std::string* error) {
  if (isFolder(folder)) return true;
  fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !createFolders(parent, error)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST && isFolder(folder)) return true;  // made by someone else meanwhile
    setError(error, "cannot create folder", folder, errno);
    return false;
  }
  return syncFolder(parentOf(folder), error);
}

bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no error: give up rather than spin
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string temporaryPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

bool writeFileAtomically(const fs::path& folder, const std::string& fileName,
                         std::string_view contents, std::string* error) {
  if (!createFolders(folder, error)) return false;
  const fs::path target = folder / fileName;

  std::string pattern = (folder / (temporaryPrefix(fileName) + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    setError(error, "cannot create a temporary file in", folder, errno);
    return false;
  }
  const fs::path temp(name.data());
  auto fail = [&](const char* what, int err) {
    setError(error, what, temp, err);
    ::unlink(temp.c_str());
    return false;
  };
  if (!writeAll(fd, contents)) {
    int err = errno;
    ::close(fd);
    return fail("cannot write", err);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot sync", err);
  }
  if (::close(fd) != 0) return fail("cannot close", errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    setError(error, "cannot rename the temporary file over", target, err);
    return false;
  }
  return syncFolder(folder, error);
}

std::optional<fs::path> moveAside(const fs::path& file, std::string* error) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    setError(error, "cannot move aside", file, errno);
    return std::nullopt;
  }
  constexpr int kMaxTries = 100000;
  for (int n = 1; n <= kMaxTries; ++n) {
    fs::path candidate = file;
    candidate += ".broken-" + std::to_string(n);
    // link() never replaces an existing name, so no earlier copy can be lost.
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) {
        int err = errno;
        ::unlink(candidate.c_str());
        setError(error, "cannot remove", file, err);
        return std::nullopt;
      }
    } else if (errno == EEXIST) {
      continue;
    } else if (errno == ENOENT) {
      setError(error, "cannot move aside", file, errno);
      return std::nullopt;
    } else {
      // No hard links here (file system, folder, protected links): rename to a
      // name that was free a moment ago.
      if (::lstat(candidate.c_str(), &st) == 0) continue;
      if (errno != ENOENT) {
        setError(error, "cannot move aside to", candidate, errno);
        return std::nullopt;
      }
      if (::rename(file.c_str(), candidate.c_str()) != 0) {
        setError(error, "cannot move aside", file, errno);
        return std::nullopt;
      }
    }
    syncFolder(parentOf(file), nullptr);
    return candidate;
  }
  if (error) *error = "no free name to move " + file.string() + " aside";
  return std::nullopt;
}

int removeStaleTemporaries(const fs::path& folder, const std::string& fileName,
                           std::chrono::seconds minAge) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const std::string prefix = temporaryPrefix(fileName);
  const std::time_t cutoff = std::time(nullptr) - static_cast<std::time_t>(minAge.count());
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    fs::path p = folder / std::string(name);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime > cutoff) continue;
    if (::unlink(p.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace tarvels::platform
