#ifndef SCRAMBLER_DRIVER_CORE_NAMES_H_
#define SCRAMBLER_DRIVER_CORE_NAMES_H_

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/node.h"
#include "model/output.h"
#include "model/settings.h"
#include "scramble/run_state.h"

namespace scrambler {

// Hashes std::string and anything viewable as one, so lookups by a text
// need no temporary string.
struct string_hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, string_hash, std::equal_to<>>;

// One answer of a names file: what a solver said to one query and, after
// unsat, the names of the core it gave.
struct core_answer {
  std::string said;                // unsat, sat or unknown
  std::vector<std::string> names;  // as written, each once, sorted byte-wise
  bool unsat() const { return said == "unsat"; }
};

// Reads a names file: what a solver answers to check-sat and get-unsat-core,
// once per query. Each answer is the word "unsat", then "(" after white
// space only, then names up to ")" or the end of the file; or "sat" or
// "unknown", after which a solver's complaint that it has no core, or any
// other parenthesised text, is passed over. A name is an SMT-LIB symbol,
// simple or between bars; a parenthesised term among them (an assumption
// of check-sat-assuming) is no name. After the last answer, parenthesised
// text is passed over and anything else ends the file. A file of one
// answer must be unsat. Returns false, having added nothing, if the text
// has another form, and says what is wrong in `reason` when it is given.
bool parse_names(std::istream& src, std::vector<core_answer>& answers, std::string* reason = nullptr);

// The summary written before the script: for one answer ";; parsed N
// names: ..." (the names sorted, a line break in a name shown as a blank),
// for several one line per query (";; query Q: parsed N names: ..." or
// ";; query Q: sat, nothing cut"); in the Prolog notation each line
// begins with "%" instead of ";;", a comment there too.
std::string names_summary(const std::vector<core_answer>& answers, notation format);

// SMT-LIB reads |abc| as abc when abc is a simple symbol: the form in
// which names are compared.
std::string simple_form(std::string_view name);

// The core names of a run and what the script showed of them.
struct core_filter {
  std::vector<core_answer> answers;
  std::vector<StringSet> keep;  // per answer, its names in simple form
  StringSet listed;             // every answer's names in simple form
  StringSet carried;            // those an assertion of the script is named by
};

// Opens the names file of the settings and reads it into `filter`, writing
// the summary to `out`; on failure ends the run with status 1 after writing
// "ERROR in parsing core names from " and the file name, ": " and the
// reason to `out` (fail_on_output).
void load_core_names(const settings& options, core_filter& filter, output& out);

// The names of the assertion `root` for the core filter, in simple form:
// those on its top term, through nested annotations and every :named
// attribute of each, since solvers differ in which one they list; none
// when it has none (or `root` is no assertion).
std::vector<std::string> core_names(run_state& run, node_index root);

// Whether answer `answer` of `filter` keeps the command whose tree is
// `root`: every command but an assertion none of whose names is in its
// core (an assertion without a name stays; a sat or unknown answer cuts
// nothing).
// Notes the names of the core that the script carries.
bool keeps_command(run_state& run, node_index root, core_filter& filter, size_t answer);

// The names listed that no assertion of the script carried (nor an
// assumption of check-sat-assuming), sorted, as one line of an error;
// empty when there are none.
std::string uncarried_names(const core_filter& filter);

// A copy of the assertion `root` that asserts nothing and defines what it
// defines: (assert (or true T)) for (assert T). Returns its root.
node_index neutral_assertion(run_state& run, node_index root);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_CORE_NAMES_H_
