// What scrambler-tree and unscramble-names read besides scripts, on any
// bytes: a record of options reads back as it is written; a path quoted
// for the log is one line; and a solver's answers through a map of
// generated names come out the same whether they arrive whole or in
// pieces, and unchanged through an empty map. The input is a map, a NUL
// byte and the answers.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "driver/tree/quote.h"
#include "driver/tree/record.h"
#include "driver/unscramble/unscramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scrambler;
  std::string_view in(reinterpret_cast<const char*>(data), size);

  if (std::optional<options_record> r = read_record(in)) {
    std::optional<options_record> again = read_record(record_text(*r));
    if (!again || !(*again == *r)) std::abort();
  }
  if (shell_quoted(in).find_first_of("\n\r") != std::string::npos) std::abort();

  size_t cut = in.find('\0');
  std::string_view map = in.substr(0, cut);
  std::string_view answers = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  name_map none;
  std::string same;
  unscrambler identity(none);
  identity.take(answers, same);
  identity.finish(same);
  if (same != answers) std::abort();
  name_map names;
  if (!read_name_map(map, names).empty()) return 0;
  std::string whole;
  unscrambler at_once(names);
  at_once.take(answers, whole);
  at_once.finish(whole);
  // In pieces whose lengths the bytes of the map give.
  std::string pieces;
  unscrambler in_pieces(names);
  size_t at = 0;
  for (size_t k = 0; at < answers.size(); ++k) {
    size_t length = map.empty() ? 1 : 1 + static_cast<unsigned char>(map[k % map.size()]) % 7;
    in_pieces.take(answers.substr(at, length), pieces);
    at += length;
  }
  in_pieces.finish(pieces);
  if (pieces != whole) std::abort();
  return 0;
}
