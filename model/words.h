#ifndef SCRAMBLER_MODEL_WORDS_H_
#define SCRAMBLER_MODEL_WORDS_H_

#include <cstdint>
#include <string_view>

namespace scrambler {

// Index of a text in the symbol pool. Texts are interned once; equal ids
// mean equal texts.
using symbol_id = uint32_t;

// The texts the program knows by name. The pool holds them at these ids
// from the start, so a comparison with one of them is a comparison of ids.
// The order is used: the reserved words first, in token-code order, then
// the operators grouped by what scrambling does with them, then keywords.
namespace word {
enum : symbol_id {
  none = 0,  // the empty text: the symbol of a bare bracketed list
  // Reserved words.
  as,
  underscore,
  let,
  bang,
  forall,
  exists,
  set_logic,
  declare_sort,
  define_sort,
  declare_datatypes,
  declare_fun,
  define_fun,
  declare_const,
  define_const,
  declare_var,
  push,
  pop,
  assert_,
  check_sat,
  get_assertions,
  get_unsat_core,
  get_proof,
  set_option,
  get_info,
  set_info,
  get_assignment,
  get_model,
  get_value,
  exit,
  // Reserved words of the whole language only (-full_syntax true); plain
  // symbols otherwise.
  check_sat_assuming,
  declare_datatype,
  declare_sort_parameter,
  define_fun_rec,
  define_funs_rec,
  echo,
  get_option,
  get_unsat_assumptions,
  reset,
  reset_assertions,
  match,
  lambda,
  par,
  binary_word,
  decimal_word,
  hexadecimal_word,
  numeral_word,
  string_word,
  // Operators whose arguments are permuted in every logic.
  and_,
  or_,
  xor_,
  distinct,
  // Operators whose arguments are permuted except in a difference logic.
  times,
  plus,
  equals,
  bvand,
  bvor,
  bvxor,
  bvnand,
  bvnor,
  bvcomp,
  bvadd,
  bvmul,
  // Relations with a mirror image, in pairs: each one next to its mirror.
  less,
  greater,
  less_equal,
  greater_equal,
  bvslt,
  bvsgt,
  bvsle,
  bvsge,
  bvult,
  bvugt,
  bvule,
  bvuge,
  // Keywords and logics the program looks for.
  named_keyword,
  status_keyword,
  qf_idl,
  qf_rdl,
  qf_ufidl,
  count  // number of known words, none included
};
}  // namespace word

// Ids from here on are no texts of the pool: each stands for a use of a
// :named name, see scramble/name_table.h.
constexpr symbol_id first_use_id = symbol_id{1} << 31;

constexpr symbol_id first_reserved = word::as;
constexpr symbol_id last_reserved = word::exit;
constexpr symbol_id last_full_reserved = word::string_word;
constexpr symbol_id first_mirrored = word::less;
constexpr symbol_id last_mirrored = word::bvuge;

// The texts of the known words, indexed by id, grouped as above.
// clang-format off
inline constexpr std::string_view word_texts[word::count] = {
    "",
    "as", "_", "let", "!", "forall", "exists", "set-logic", "declare-sort", "define-sort",
    "declare-datatypes", "declare-fun", "define-fun", "declare-const", "define-const",
    "declare-var", "push", "pop", "assert", "check-sat", "get-assertions", "get-unsat-core",
    "get-proof", "set-option", "get-info", "set-info", "get-assignment", "get-model",
    "get-value", "exit",
    "check-sat-assuming", "declare-datatype", "declare-sort-parameter", "define-fun-rec",
    "define-funs-rec", "echo", "get-option", "get-unsat-assumptions", "reset", "reset-assertions",
    "match", "lambda", "par", "BINARY", "DECIMAL", "HEXADECIMAL", "NUMERAL", "STRING",
    "and", "or", "xor", "distinct",
    "*", "+", "=", "bvand", "bvor", "bvxor", "bvnand", "bvnor", "bvcomp", "bvadd", "bvmul",
    "<", ">", "<=", ">=", "bvslt", "bvsgt", "bvsle", "bvsge", "bvult", "bvugt", "bvule",
    "bvuge",
    ":named", ":status", "QF_IDL", "QF_RDL", "QF_UFIDL",
};
// clang-format on

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_WORDS_H_
