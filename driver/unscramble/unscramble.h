#ifndef SCRAMBLER_DRIVER_UNSCRAMBLE_UNSCRAMBLE_H_
#define SCRAMBLER_DRIVER_UNSCRAMBLE_UNSCRAMBLE_H_

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace scrambler {

// Looks texts up by string_view.
struct name_hash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Each generated name of a run and the SMT-LIB symbol it stands for.
using name_map = std::unordered_map<std::string, std::string, name_hash, std::equal_to<>>;

// Reads a map as `scrambler -symbol_map` writes it: a generated name, a
// tab and the original a line (an original between bars may hold line
// feeds). Returns "" or what is wrong, with its line.
std::string read_name_map(std::string_view text, name_map& names);

// Writes a solver's answers about a scrambled script in the script's own
// names, as they come: every symbol that is a generated name as its
// original, and so the forms solvers build from one: a tester is-D of a
// disguised constructor, z3's element D!val!N and cvc5's @D_N of a
// disguised sort D. Strings, comments and all else stay as they are.
class unscrambler {
 public:
  explicit unscrambler(const name_map& names) : names_(names) {}

  // Takes the next bytes of the answers and appends to `out` what can be
  // written of them: all but a token that the next bytes may continue.
  void take(std::string_view bytes, std::string& out);
  // The end of the answers: what is held back goes out.
  void finish(std::string& out);

 private:
  // Writes the tokens of pending_ that are complete (all of them at the
  // end), keeping the rest.
  void write_out(std::string& out, bool at_end);
  void symbol(std::string_view token, std::string& out) const;

  const name_map& names_;
  std::string pending_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_UNSCRAMBLE_UNSCRAMBLE_H_
