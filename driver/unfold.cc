#include "driver/unfold.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/fail.h"
#include "model/node.h"
#include "reader/actions.h"
#include "writer/printer.h"

namespace scrambler {

namespace {

// What is in scope: a command, or a run of `levels` open push levels.
struct scope_entry {
  const node* command;  // null for a run of levels
  uint64_t levels;
};

void fail_query_file(const std::string& file_name) {
  fail(stderr, "ERROR cannot write query file " + file_name + ": " + std::strerror(errno));
}

void write_query_file(const std::string& file_name, const std::vector<scope_entry>& in_scope,
                      const node* query, bool keep_annotations) {
  std::FILE* out = std::fopen(file_name.c_str(), "w");
  if (out == nullptr) fail_query_file(file_name);
  for (const scope_entry& entry : in_scope) {
    if (entry.command != nullptr && !print_command(out, entry.command, keep_annotations)) {
      fail_query_file(file_name);
    }
  }
  if (!print_command(out, query, keep_annotations)) fail_query_file(file_name);
  if (std::fclose(out) != 0) fail_query_file(file_name);
  std::printf("Written %s\n", file_name.c_str());
  std::fflush(stdout);
}

void open_levels(std::vector<scope_entry>& in_scope, uint64_t levels) {
  if (levels == 0) return;
  if (!in_scope.empty() && in_scope.back().command == nullptr) {
    in_scope.back().levels += levels;
  } else {
    in_scope.push_back({nullptr, levels});
  }
}

// Each level closed drops the commands after the innermost open level and
// that level; closing more levels than are open empties the scope.
void close_levels(std::vector<scope_entry>& in_scope, uint64_t levels) {
  while (levels > 0 && !in_scope.empty()) {
    while (!in_scope.empty() && in_scope.back().command != nullptr) in_scope.pop_back();
    if (in_scope.empty()) break;
    uint64_t closed = std::min(levels, in_scope.back().levels);
    in_scope.back().levels -= closed;
    levels -= closed;
    if (in_scope.back().levels == 0) in_scope.pop_back();
  }
}

}  // namespace

void print_unfolded(const std::string& unfold_pattern, bool keep_annotations, int unfold_start,
                    int unfold_end) {
  size_t num_queries = static_cast<size_t>(std::count_if(
      commands.begin(), commands.end(), [](const node* n) { return n->symbol == "check-sat"; }));
  std::printf("Unfolding %zu queries into individual scripts...\n", num_queries);
  std::fflush(stdout);
  int width = static_cast<int>(std::to_string(num_queries).size());

  std::vector<scope_entry> in_scope;
  size_t q = 0;
  for (const node* n : commands) {
    if (unfold_end != -1 && q >= static_cast<size_t>(unfold_end)) break;
    if (n->symbol == "check-sat") {
      ++q;
      if (unfold_start != -1 && q < static_cast<size_t>(unfold_start)) continue;
      char number[32];
      std::snprintf(number, sizeof number, "%0*zu", width, q);
      write_query_file(unfold_pattern + "." + number + ".smt2", in_scope, n, keep_annotations);
    } else if (n->symbol == "push") {
      open_levels(in_scope, level_count(n->children[0]->symbol.c_str()));
    } else if (n->symbol == "pop") {
      close_levels(in_scope, level_count(n->children[0]->symbol.c_str()));
    } else {
      in_scope.push_back({n, 0});
    }
  }
}

}  // namespace scrambler
