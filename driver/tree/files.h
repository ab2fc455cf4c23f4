#ifndef SCRAMBLER_DRIVER_TREE_FILES_H_
#define SCRAMBLER_DRIVER_TREE_FILES_H_

#include <string>

namespace scrambler {

// Makes the folder `path` and those above it that are missing. Returns 0,
// or the errno of the step that failed with `failed` set to the folder it
// could not make (ENOTDIR when a file of that name is in the way).
int make_folders(const std::string& path, std::string& failed);

// Removes `path` and, when it is a folder, everything in it, with an
// explicit stack of folders (a tree of any depth). Returns 0, ENOENT when
// there was nothing, or the errno of the first failure.
int remove_tree(const std::string& path);

// Removes the folder `path` and then each folder above it up to `top`
// (which stays), as long as each is empty.
void remove_empty_folders(const std::string& top, std::string path);

// Reads the whole file open at `fd` from its start; "" when it cannot.
std::string read_whole(int fd);

// Empties the file open at `fd` (a memory file) for the next use.
void empty_file(int fd);

// Writes `text` to `fd` whole, again after EINTR; false with errno set.
bool write_text(int fd, const std::string& text);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_FILES_H_
