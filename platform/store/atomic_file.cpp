#include "atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The n of "<base>.broken-<n>", or nothing for any other name.
std::optional<std::uint64_t> brokenNumber(std::string_view name, std::string_view base) {
  const std::string prefix = std::string(base) + ".broken-";
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  if (digits.size() > 18 || digits.front() == '0') return std::nullopt;
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// The numbers of the broken copies of `file` beside it, highest first.
std::vector<std::uint64_t> brokenCopies(const fs::path& file) {
  std::vector<std::uint64_t> numbers;
  DIR* dir = ::opendir(parentOf(file).c_str());
  if (!dir) return numbers;
  const std::string base = file.filename().string();
  while (dirent* entry = ::readdir(dir))
    if (auto n = brokenNumber(entry->d_name, base)) numbers.push_back(*n);
  ::closedir(dir);
  std::sort(numbers.rbegin(), numbers.rend());
  return numbers;
}

fs::path brokenCopy(const fs::path& file, std::uint64_t n) {
  fs::path p = file;
  p += ".broken-" + std::to_string(n);
  return p;
}

void pruneBrokenCopies(const fs::path& file, int keep) {
  auto numbers = brokenCopies(file);
  for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < numbers.size(); ++i) {
    fs::path old = brokenCopy(file, numbers[i]);
    struct stat st {};
    if (::lstat(old.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(old.c_str());
  }
}

}  // namespace

LinkTarget followLinks(const fs::path& file) {
  LinkTarget t{file};
  fs::path at = file;
  // The kernel gives up after 40 links in a path; so does this.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (t.isLink) {
        t.dangling = true;
        t.path = at;
      }
      return t;
    }
    if (!S_ISLNK(st.st_mode)) {
      t.path = at;
      return t;
    }
    t.isLink = true;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) return t;  // changed meanwhile
    fs::path next(std::string(buf.data(), static_cast<std::size_t>(n)));
    at = next.is_absolute() ? next : parentOf(at) / next;
  }
  return t;  // a loop: the link itself
}

std::string temporaryPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

bool writeFileAtomically(const fs::path& givenFolder, const std::string& givenName,
                         std::string_view contents, std::string* error) {
  if (!createFolders(givenFolder, error)) return false;
  // Through a link, its file is what is replaced, beside itself, so that the
  // rename stays within one folder and the link keeps pointing at it.
  const LinkTarget link = followLinks(givenFolder / givenName);
  const fs::path target = link.isLink && !link.dangling ? link.path : givenFolder / givenName;
  const fs::path folder = parentOf(target);
  const std::string fileName = target.filename().string();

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

std::optional<fs::path> moveAside(const fs::path& file, std::string* error, int keep) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    setError(error, "cannot move aside", file, errno);
    return std::nullopt;
  }
  // Numbered above every copy there, so a taken name is met only in a race
  // with another process; a few tries cover that.
  const auto existing = brokenCopies(file);
  const std::uint64_t first = existing.empty() ? 1 : existing.front() + 1;
  for (std::uint64_t n = first; n < first + 16; ++n) {
    fs::path candidate = brokenCopy(file, n);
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
    pruneBrokenCopies(file, keep);
    syncFolder(parentOf(file), nullptr);
    return candidate;
  }
  if (error) *error = "no free name to move " + file.string() + " aside";
  return std::nullopt;
}

std::optional<BrokenFile> identify(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
  return BrokenFile{file, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

AsideResult moveAsideAgain(const BrokenFile& broken, fs::path* movedTo, std::string* error) {
  auto now = identify(broken.path);
  if (!now || now->device != broken.device || now->inode != broken.inode) return AsideResult::Gone;
  auto moved = moveAside(broken.path, error);
  if (!moved) return AsideResult::Failed;
  if (movedTo) *movedTo = *moved;
  return AsideResult::Moved;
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
