#include "driver/tree/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "model/output.h"

namespace scrambler {

namespace {

// mkdir that counts a folder there already as made; ENOTDIR for a file of
// that name.
int make_one(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  int reason = errno;
  struct stat st;
  if (reason != EEXIST) return reason;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int make_folders(const std::string& path, std::string& failed) {
  if (make_one(path) == 0) return 0;
  // Each folder from the top down; the first that cannot be made is named.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    if (at != std::string::npos && path[at - 1] == '/') continue;
    std::string part = path.substr(0, at);
    if (int reason = make_one(part); reason != 0) {
      failed = part;
      return reason;
    }
    if (at == std::string::npos) return 0;
  }
}

int remove_tree(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  if (errno == ENOENT) return ENOENT;
  if (errno != EISDIR && errno != EPERM) return errno;
  // Folders are emptied from the deepest up: each is visited once to
  // remove its files and push its folders, and removed when it comes up
  // again with nothing left.
  struct pending {
    std::string path;
    bool emptied;
  };
  std::vector<pending> todo{{path, false}};
  int first_error = 0;
  while (!todo.empty()) {
    pending& top = todo.back();
    if (top.emptied) {
      if (::rmdir(top.path.c_str()) != 0 && errno != ENOENT && first_error == 0) first_error = errno;
      todo.pop_back();
      continue;
    }
    top.emptied = true;
    std::string folder = top.path;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOTDIR || errno == ELOOP) {
        ::unlink(folder.c_str());
        todo.pop_back();
      } else if (first_error == 0) {
        first_error = errno;
      }
      continue;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      continue;
    }
    std::vector<std::string> folders;
    while (struct dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (::unlinkat(::dirfd(dir), e->d_name, 0) != 0) {
        if (errno == EISDIR || errno == EPERM) {
          folders.push_back(folder);
          folders.back() += '/';
          folders.back() += name;
        } else if (errno != ENOENT && first_error == 0) {
          first_error = errno;
        }
      }
    }
    ::closedir(dir);
    for (std::string& f : folders) todo.push_back({std::move(f), false});
  }
  return first_error;
}

void remove_empty_folders(const std::string& top, std::string path) {
  while (path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/') {
    if (::rmdir(path.c_str()) != 0) return;
    size_t slash = path.rfind('/');
    path.resize(slash);
  }
}

std::string read_whole(int fd) {
  std::string text;
  char block[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(block, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

void empty_file(int fd) {
  if (::ftruncate(fd, 0) == 0) ::lseek(fd, 0, SEEK_SET);
}

bool write_text(int fd, const std::string& text) { return write_all(fd, text.data(), text.size()); }

}  // namespace scrambler
