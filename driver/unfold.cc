#include "driver/unfold.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/fail.h"
#include "writer/printer.h"

namespace scrambler {

namespace {

// What is in scope: a command, or a run of `levels` open push levels.
struct scope_entry {
  const command* entry;  // null for a run of levels
  uint64_t levels;
};

// Whether a command asks about the last query's answer. After a query it
// belongs to that query alone: in a later file it would come before the
// file's own query, where the solver has no answer to give.
bool asks_about_a_query(uint64_t w) {
  switch (w) {
    case word::get_assertions:
    case word::get_assignment:
    case word::get_model:
    case word::get_proof:
    case word::get_unsat_assumptions:
    case word::get_unsat_core:
    case word::get_value: return true;
    default: return false;
  }
}

void write_command(run_state& run, printer& lines, output& file, const command& c, big_vector<char>& scratch) {
  if (c.flags & command::silent) return;
  if (c.flags & command::in_tree) {
    scratch.clear();
    lines.render(scratch, c.start);
    file.write(scratch.data(), scratch.size());
  } else {
    write_stored_line(run, file, c);
  }
}

// A query file holds the commands in scope and the query's status (null for
// none), in input order, then the query. It is written under a temporary
// name beside it and takes its own name only once it is complete, so that a
// run killed or failing on the way never leaves a file that looks complete
// and is not. (A rerun writes over a temporary file left by a killed one.)
void write_query_file(run_state& run, printer& lines, const std::string& file_name,
                      const std::vector<scope_entry>& in_scope, const command* status, const command& query,
                      big_vector<char>& scratch) {
  std::string error = "ERROR cannot write query file " + file_name + ": ";
  std::string temporary = file_name + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) fail(run.out, error + std::strerror(errno));
  auto give_up = [&] {
    int reason = errno;
    ::unlink(temporary.c_str());
    fail(run.out, error + std::strerror(reason));
  };
  {
    output file(fd, error, &run.out, temporary);
    for (const scope_entry& entry : in_scope) {
      if (entry.entry == nullptr) continue;
      if (status != nullptr && status < entry.entry) {
        write_command(run, lines, file, *status, scratch);
        status = nullptr;
      }
      write_command(run, lines, file, *entry.entry, scratch);
    }
    if (status != nullptr) write_command(run, lines, file, *status, scratch);
    write_command(run, lines, file, query, scratch);
    file.flush();
  }
  if (::close(fd) != 0) give_up();
  if (::rename(temporary.c_str(), file_name.c_str()) != 0) give_up();
  run.out.write("Written " + file_name + "\n");
}

void open_levels(std::vector<scope_entry>& in_scope, uint64_t levels) {
  if (levels == 0) return;
  if (!in_scope.empty() && in_scope.back().entry == nullptr) {
    in_scope.back().levels += levels;
  } else {
    in_scope.push_back({nullptr, levels});
  }
}

// Each level closed drops the commands after the innermost open level and
// that level; closing more levels than are open empties the scope.
void close_levels(std::vector<scope_entry>& in_scope, uint64_t levels) {
  while (levels > 0 && !in_scope.empty()) {
    while (!in_scope.empty() && in_scope.back().entry != nullptr) in_scope.pop_back();
    if (in_scope.empty()) break;
    uint64_t closed = std::min(levels, in_scope.back().levels);
    in_scope.back().levels -= closed;
    levels -= closed;
    if (in_scope.back().levels == 0) in_scope.pop_back();
  }
}

}  // namespace

void print_unfolded(run_state& run, printer& lines) {
  const command_list& commands = run.commands;
  // The script ends at exit: a check-sat after it is never asked.
  const command* end = std::find_if(commands.entries.begin(), commands.entries.end(),
                                    [](const command& c) { return c.word == word::exit; });
  size_t num_queries = static_cast<size_t>(
      std::count_if(commands.entries.begin(), end, [](const command& c) { return is_query(c.word); }));
  run.out.write("Unfolding " + std::to_string(num_queries) + " queries into individual scripts...\n");
  int width = static_cast<int>(std::to_string(num_queries).size());
  int unfold_start = run.options.unfold_start;
  int unfold_end = run.options.unfold_end;

  big_vector<char> scratch;
  std::vector<scope_entry> in_scope;
  size_t q = 0;
  const uint32_t* levels = commands.levels.data();
  // Each query gets the last :status read before it, whatever the scopes
  // since, and no earlier one, which would name another query's answer.
  const command* status = nullptr;
  for (const command& c : std::span(commands.entries.begin(), end)) {
    if (unfold_end != -1 && q >= static_cast<size_t>(unfold_end)) break;
    if (is_query(c.word)) {
      ++q;
      if (unfold_start != -1 && q < static_cast<size_t>(unfold_start)) continue;
      char number[32];
      std::snprintf(number, sizeof number, "%0*zu", width, q);
      write_query_file(run, lines, run.options.unfold_pattern + "." + number + ".smt2", in_scope, status, c, scratch);
    } else if (q > 0 && asks_about_a_query(c.word)) {
      continue;
    } else if (c.word == word::set_info && !(c.flags & command::silent)) {
      status = &c;  // the one set-info written is a :status
    } else if (c.word == word::push) {
      open_levels(in_scope, *levels++);
    } else if (c.word == word::pop) {
      close_levels(in_scope, *levels++);
    } else if (c.word == word::reset) {
      in_scope.clear();
      status = nullptr;
    } else if (c.word == word::reset_assertions) {
      // Assertions and declarations go; the logic, options and infos stay.
      std::erase_if(in_scope, [](const scope_entry& e) {
        return e.entry == nullptr || !(e.entry->word == word::set_logic || e.entry->word == word::set_option ||
                                       e.entry->word == word::set_info);
      });
    } else {
      in_scope.push_back({&c, 0});
    }
  }
}

}  // namespace scrambler
