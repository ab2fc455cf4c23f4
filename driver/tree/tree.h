#ifndef SCRAMBLER_DRIVER_TREE_TREE_H_
#define SCRAMBLER_DRIVER_TREE_TREE_H_

namespace scrambler {

// scrambler-tree: scrambles every script of a folder tree into a second
// tree of the same shape (see scrambler-tree(1)). Ends the process with
// its exit status: 0 when every file was done, 1 when some was not, 2 for
// a usage error; a run stopped by a signal ends by that signal after its
// summary. (Returns only after --help or --version.)
int tree_main(int argc, char** argv);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_TREE_H_
