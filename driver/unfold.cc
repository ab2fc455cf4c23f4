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

#include "driver/stop_signals.h"
#include "model/fail.h"
#include "writer/ordering.h"
#include "writer/printer.h"

namespace scrambler {

namespace {

// What is in scope: a command, or a run of `levels` open push levels. A
// command whose scope was popped under :global-declarations stays for what
// it defines, asserting nothing.
struct scope_entry {
  const command* entry;  // null for a run of levels
  uint64_t levels;
  bool defines_only;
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

void write_command(run_state& run, printer& lines, output& file, const command& c, bool neutral,
                   big_vector<char>& scratch) {
  if (c.flags & command::in_tree) {
    scratch.clear();
    lines.render(scratch, neutral ? neutral_assertion(run, c.start) : c.start);
    file.write(scratch.data(), scratch.size());
  } else {
    write_stored_line(run, file, c);
  }
}

// What a query file writes of its commands: which are written, and which
// of those as an assertion that only defines.
struct file_plan {
  std::vector<uint32_t> commands;  // indices into the command list, in input order
  std::vector<bool> cut;
  std::vector<bool> written;
};

// The commands of a query file: those in scope and the query's status
// (null for none), in input order, then the query.
void plan_file(run_state& run, const command_events& by, core_filter& core, size_t query,
               const std::vector<scope_entry>& in_scope, const command* status, const command& query_command,
               file_plan& plan) {
  const command* first = run.commands.entries.data();
  plan.commands.clear();
  plan.cut.clear();
  plan.written.clear();
  auto add = [&](const command& c, bool defines_only) {
    bool cut = defines_only;
    if (!cut && run.options.create_core && (c.flags & command::in_tree) && run.trees[c.start].is(word::assert_)) {
      size_t answer = core.answers.size() == 1 ? 0 : query - 1;
      cut = !keeps_command(run, c.start, core, answer);
    }
    plan.commands.push_back(static_cast<uint32_t>(&c - first));
    plan.cut.push_back(cut);
    plan.written.push_back(!(c.flags & command::silent));
  };
  for (const scope_entry& entry : in_scope) {
    if (entry.entry == nullptr) continue;
    if (status != nullptr && status < entry.entry) {
      add(*status, false);
      status = nullptr;
    }
    add(*entry.entry, entry.defines_only);
  }
  if (status != nullptr) add(*status, false);
  add(query_command, false);
  settle_definitions(run, by, plan.commands, plan.cut, plan.written);
}

// A query file is written under a temporary name beside it and takes its
// own name only once it is complete, so that a run killed or failing on the
// way never leaves a file that looks complete and is not. (A rerun writes
// over a temporary file left by a killed one.)
void write_query_file(run_state& run, printer& lines, const std::string& file_name, const file_plan& plan,
                      big_vector<char>& scratch) {
  std::string error = "ERROR cannot write query file " + file_name + ": ";
  std::string temporary = file_name + ".tmp";
  remove_when_stopped(temporary.c_str());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    int reason = errno;
    fail(run.out, error + std::strerror(reason), 1, reason);
  }
  auto give_up = [&] {
    int reason = errno;
    ::unlink(temporary.c_str());
    fail(run.out, error + std::strerror(reason), 1, reason);
  };
  {
    output file(fd, error, &run.out, temporary);
    tree_store::mark before = run.trees.here();
    for (size_t i = 0; i < plan.commands.size(); ++i) {
      if (!plan.written[i]) continue;
      write_command(run, lines, file, run.commands.entries[plan.commands[i]], plan.cut[i], scratch);
    }
    run.trees.cut(before);
    file.flush();
  }
  if (::close(fd) != 0) give_up();
  // The file takes its name and its line in one stretch that no signal
  // cuts: the room for the line is made first, as making it may write to
  // standard output, which must not happen while the signals are held.
  std::string listed = "Written " + file_name + "\n";
  run.out.room(std::min(listed.size(), output::buffer_size));
  hold_stop();
  bool renamed = ::rename(temporary.c_str(), file_name.c_str()) == 0;
  int reason = errno;
  if (renamed) {
    remove_when_stopped(nullptr);
    run.out.write(listed);
  }
  let_stop();
  if (!renamed) {
    errno = reason;
    give_up();
  }
}

void open_levels(std::vector<scope_entry>& in_scope, uint64_t levels) {
  if (levels == 0) return;
  if (!in_scope.empty() && in_scope.back().entry == nullptr) {
    in_scope.back().levels += levels;
  } else {
    in_scope.push_back({nullptr, levels, false});
  }
}

bool declares(symbol_id w) {
  switch (w) {
    case word::declare_sort:
    case word::define_sort:
    case word::declare_datatypes:
    case word::declare_datatype:
    case word::declare_fun:
    case word::define_fun:
    case word::declare_const:
    case word::define_const:
    case word::declare_var:
    case word::define_fun_rec:
    case word::define_funs_rec:
    case word::declare_sort_parameter: return true;
    default: return false;
  }
}

// What of `entry` outlives the assertions under :global-declarations: its
// declarations, and what its :named annotations define.
bool outlives_assertions(const command_events& by, const command* first, scope_entry& entry) {
  if (declares(entry.entry->word)) return true;
  if (entry.entry->word != word::assert_ || !by.defines(static_cast<uint32_t>(entry.entry - first))) return false;
  entry.defines_only = true;
  return true;
}

// Each level closed drops the commands after the innermost open level and
// that level; closing more levels than are open empties the scope. With
// `global`, what the commands of a closed level declare or define stays.
void close_levels(std::vector<scope_entry>& in_scope, uint64_t levels, bool global, const command_events& by,
                  const command* first) {
  std::vector<scope_entry> kept;
  while (levels > 0 && !in_scope.empty()) {
    while (!in_scope.empty() && in_scope.back().entry != nullptr) {
      if (global && outlives_assertions(by, first, in_scope.back())) kept.push_back(in_scope.back());
      in_scope.pop_back();
    }
    if (in_scope.empty()) break;
    uint64_t closed = std::min(levels, in_scope.back().levels);
    in_scope.back().levels -= closed;
    levels -= closed;
    if (in_scope.back().levels == 0) in_scope.pop_back();
  }
  // Kept in input order, after what stays open below them.
  in_scope.insert(in_scope.end(), kept.rbegin(), kept.rend());
}

}  // namespace

unfolded print_unfolded(run_state& run, printer& lines, core_filter& core) {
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

  if (run.options.create_core && core.answers.size() > 1 && core.answers.size() != num_queries) {
    fail(run.out, "ERROR in parsing core names from " + run.options.core_file + ": " +
                      std::to_string(core.answers.size()) + " answers for " + std::to_string(num_queries) + " queries");
  }
  command_events by(commands);
  const command* first = commands.entries.data();
  file_plan plan;
  big_vector<char> scratch;
  std::vector<scope_entry> in_scope;
  size_t q = 0;
  size_t written = 0;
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
      plan_file(run, by, core, q, in_scope, status, c, plan);
      write_query_file(run, lines, run.options.unfold_pattern + "." + number + ".smt2", plan, scratch);
      ++written;
    } else if (q > 0 && asks_about_a_query(c.word)) {
      continue;
    } else if (c.word == word::set_info && !(c.flags & command::silent)) {
      status = &c;  // the one set-info written is a :status
    } else if (c.word == word::push) {
      open_levels(in_scope, *levels++);
    } else if (c.word == word::pop) {
      close_levels(in_scope, *levels++, (c.flags & command::global) != 0, by, first);
    } else if (c.word == word::reset) {
      in_scope.clear();
      status = nullptr;
    } else if (c.word == word::reset_assertions) {
      // Assertions and declarations go; the logic, options and infos stay,
      // and under :global-declarations what commands declared or defined.
      bool global = (c.flags & command::global) != 0;
      std::erase_if(in_scope, [&](scope_entry& e) {
        if (e.entry == nullptr) return true;
        symbol_id w = e.entry->word;
        if (w == word::set_logic || w == word::set_option || w == word::set_info) return false;
        return !(global && outlives_assertions(by, first, e));
      });
    } else {
      in_scope.push_back({&c, 0, false});
    }
  }
  return {num_queries, written};
}

}  // namespace scrambler
