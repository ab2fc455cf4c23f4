#include "driver/tree/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace scrambler {

const char* decompressor(compression kind) {
  switch (kind) {
    case compression::gzip: return "gzip";
    case compression::bzip2: return "bzip2";
    case compression::xz: return "xz";
    case compression::zstd: return "zstd";
    case compression::none: break;
  }
  return nullptr;
}

namespace {

bool ends_with_folded(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

std::string joined(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + name.size() + 1);
  path = folder;
  if (!path.empty()) path += '/';
  path += name;
  return path;
}

// The entries of an open folder, each with its type as the folder gives it
// (DT_UNKNOWN where the file system does not say); false with errno set
// when it cannot be read. Takes over `fd`.
struct entry {
  std::string name;
  unsigned char type;
};
bool read_folder(int fd, std::vector<entry>& entries) {
  entries.clear();
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int reason = errno;
    ::close(fd);
    errno = reason;
    return false;
  }
  for (;;) {
    errno = 0;
    struct dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
    entries.push_back({e->d_name, e->d_type});
  }
  int reason = errno;
  ::closedir(dir);
  errno = reason;
  return reason == 0;
}

// A folder waiting to be searched: its path, whether it is reached through a
// symbolic link it names, and its place in the chain of folders above it.
struct pending_folder {
  std::string rel;
  bool through_link;
  int parent;  // index into the chain, -1 for the root
};
struct chain_link {
  file_id id;
  int parent;
};

bool in_chain(const std::vector<chain_link>& chain, int at, file_id id) {
  for (; at >= 0; at = chain[static_cast<size_t>(at)].parent) {
    if (chain[static_cast<size_t>(at)].id == id) return true;
  }
  return false;
}

}  // namespace

int64_t changed_time(const struct stat& st) { return std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)); }

std::optional<script_ending> ending_of(std::string_view name) {
  struct known {
    std::string_view ending;
    compression kind;
  };
  static constexpr known endings[] = {{".smt2", compression::none},
                                      {".smt2.gz", compression::gzip},
                                      {".smt2.bz2", compression::bzip2},
                                      {".smt2.xz", compression::xz},
                                      {".smt2.zst", compression::zstd}};
  for (const known& k : endings) {
    if (ends_with_folded(name, k.ending)) return script_ending{k.kind, name.size() - k.ending.size()};
  }
  return std::nullopt;
}

bool is_query_file_of(std::string_view name, std::string_view folder) {
  if (!name.starts_with(folder) || !name.ends_with(".smt2")) return false;
  std::string_view middle = name.substr(folder.size());
  if (middle.size() < 7 || middle[0] != '.') return false;
  middle = middle.substr(1, middle.size() - 6);
  return std::ranges::all_of(middle, [](char c) { return c >= '0' && c <= '9'; });
}

source_tree walk_source(int root, bool follow_links, std::optional<file_id> skip) {
  source_tree tree;
  std::vector<pending_folder> todo{{std::string(), false, -1}};
  std::vector<chain_link> chain;
  std::vector<entry> entries;
  while (!todo.empty()) {
    pending_folder folder = std::move(todo.back());
    todo.pop_back();
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.through_link ? 0 : O_NOFOLLOW);
    // The root is opened anew, so that it is read from its start.
    int fd = ::openat(root, folder.rel.empty() ? "." : folder.rel.c_str(), flags);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) {
      tree.notes.push_back({folder.rel, std::string("not searched: ") + std::strerror(errno)});
      ++tree.unsearched;
      continue;
    }
    file_id id{st.st_dev, st.st_ino};
    if (skip && id == *skip) {
      ::close(fd);
      tree.notes.push_back({folder.rel, "not searched: it is DST_DIR, where the outputs go"});
      continue;
    }
    int here = static_cast<int>(chain.size());
    chain.push_back({id, folder.parent});
    int dir_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (dir_fd < 0 || !read_folder(fd, entries)) {
      tree.notes.push_back({folder.rel, std::string("not searched: ") + std::strerror(errno)});
      ++tree.unsearched;
      if (dir_fd >= 0) ::close(dir_fd);
      continue;
    }
    // A script whose attributes cannot be read (in a folder that can be
    // read but not searched, say) is a script not run; an entry of no
    // known type that cannot be looked at may be a folder, and makes its
    // folder one not searched whole.
    int unknown_entry = 0;
    auto not_readable = [&](const std::string& name, std::optional<script_ending> ending, int reason) {
      if (!ending) return;
      found_script s;
      s.rel = joined(folder.rel, name);
      s.kind = ending->kind;
      s.stem_length = static_cast<uint32_t>(s.rel.size() - (name.size() - ending->stem_length));
      s.not_run = std::string("it cannot be read: ") + std::strerror(reason);
      tree.scripts.push_back(std::move(s));
    };
    for (entry& e : entries) {
      unsigned char type = e.type;
      struct stat target;
      bool have_target = false;
      if (type == DT_UNKNOWN) {
        if (::fstatat(dir_fd, e.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno == ENOENT) continue;  // gone meanwhile
          int reason = errno;
          if (std::optional<script_ending> ending = ending_of(e.name)) {
            not_readable(e.name, ending, reason);
          } else {
            unknown_entry = reason;
          }
          continue;
        }
        type = S_ISDIR(target.st_mode)   ? DT_DIR
               : S_ISREG(target.st_mode) ? DT_REG
               : S_ISLNK(target.st_mode) ? DT_LNK
                                         : DT_FIFO;
        have_target = type != DT_LNK;
      }
      if (type == DT_DIR) {
        todo.push_back({joined(folder.rel, e.name), false, here});
        continue;
      }
      std::optional<script_ending> ending = ending_of(e.name);
      if (type == DT_LNK) {
        if (::fstatat(dir_fd, e.name.c_str(), &target, 0) != 0) {
          int reason = errno;
          if (!ending) {
            // It may lead to a folder.
            if (reason != ENOENT && reason != ELOOP && reason != ENOTDIR) unknown_entry = reason;
            continue;
          }
          found_script s;
          s.rel = joined(folder.rel, e.name);
          s.kind = ending->kind;
          s.stem_length = static_cast<uint32_t>(s.rel.size() - (e.name.size() - ending->stem_length));
          if (reason == ELOOP) {
            s.not_run = "it is a symbolic link that loops";
          } else if (reason == ENOENT) {
            char to[4096];
            ssize_t n = ::readlinkat(dir_fd, e.name.c_str(), to, sizeof to);
            s.not_run = "it is a symbolic link to nothing: ";
            if (n > 0) s.not_run.append(to, static_cast<size_t>(n));
          } else {
            s.not_run = std::string("it is a symbolic link that cannot be followed: ") + std::strerror(reason);
          }
          tree.scripts.push_back(std::move(s));
          continue;
        }
        have_target = true;
        if (S_ISDIR(target.st_mode)) {
          std::string rel = joined(folder.rel, e.name);
          if (!follow_links) {
            tree.notes.push_back(
                {std::move(rel), "not followed: it is a symbolic link to a folder (--follow-links follows it)"});
            ++tree.links_not_followed;
          } else if (in_chain(chain, here, {target.st_dev, target.st_ino})) {
            tree.notes.push_back({std::move(rel), "not followed: it leads to a folder above it, which would loop"});
            ++tree.links_not_followed;
          } else {
            todo.push_back({std::move(rel), true, here});
          }
          continue;
        }
      }
      if (!ending) continue;
      if (!have_target && ::fstatat(dir_fd, e.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) not_readable(e.name, ending, errno);
        continue;
      }
      found_script s;
      s.rel = joined(folder.rel, e.name);
      s.kind = ending->kind;
      s.stem_length = static_cast<uint32_t>(s.rel.size() - (e.name.size() - ending->stem_length));
      if (S_ISREG(target.st_mode)) {
        s.size = static_cast<uint64_t>(target.st_size);
        s.changed = changed_time(target);
      } else {
        s.not_run = type == DT_LNK ? "it is a symbolic link to what is no regular file" : "it is no regular file";
      }
      tree.scripts.push_back(std::move(s));
    }
    if (unknown_entry != 0) {
      tree.notes.push_back({folder.rel, std::string("not searched whole: ") + std::strerror(unknown_entry)});
      ++tree.unsearched;
    }
    ::close(dir_fd);
  }
  return tree;
}

output_tree walk_outputs(int root) {
  output_tree tree;
  std::vector<std::string> todo{std::string()};
  std::vector<entry> entries;
  while (!todo.empty()) {
    std::string rel = std::move(todo.back());
    todo.pop_back();
    int fd = ::openat(root, rel.empty() ? "." : rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    struct stat folder;
    if (fd < 0 || ::fstat(fd, &folder) != 0) {
      if (fd >= 0) ::close(fd);
      ++tree.unsearched;
      continue;
    }
    if (!rel.empty()) tree.folders.emplace(rel, nanoseconds(folder.st_mtim));
    int dir_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (dir_fd < 0 || !read_folder(fd, entries)) {
      ++tree.unsearched;
      if (dir_fd >= 0) ::close(dir_fd);
      continue;
    }
    std::string_view base = std::string_view(rel).substr(rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/') + 1);
    for (const entry& e : entries) {
      std::string_view name = e.name;
      if (name.starts_with(".scrambler-tree.") && (name.ends_with(".tmp") || name.ends_with(".run"))) {
        tree.scratch.push_back(joined(rel, name));
        continue;
      }
      unsigned char type = e.type;
      struct stat st;
      bool have = false;
      if (type == DT_UNKNOWN || type == DT_REG) {
        if (::fstatat(dir_fd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        have = true;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        todo.push_back(joined(rel, name));
      } else if (type == DT_REG && have) {
        tree.files.emplace(joined(rel, name), nanoseconds(st.st_mtim));
        if (!rel.empty() && is_query_file_of(name, base)) tree.query_folders.emplace(rel, nanoseconds(folder.st_mtim));
      }
    }
    ::close(dir_fd);
  }
  return tree;
}

}  // namespace scrambler
