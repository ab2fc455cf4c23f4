#include "driver/tree/tree.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "driver/tree/files.h"
#include "driver/tree/options.h"
#include "driver/tree/plan.h"
#include "driver/tree/pool.h"
#include "driver/tree/quote.h"
#include "driver/tree/record.h"
#include "driver/tree/report.h"
#include "driver/tree/walk.h"
#include "driver/tree/worker.h"
#include "model/fail.h"
#include "model/output.h"

namespace scrambler {

namespace {

constexpr std::string_view record_name = "scrambler-tree.options";

void say(int fd, const std::string& line) {
  std::string text = line + "\n";
  write_all(fd, text.data(), text.size());
}

// A usage error, or a run refused before it writes anything: one line and
// status 2.
[[noreturn]] void usage_error(const std::string& line) {
  say(STDERR_FILENO, "scrambler-tree: " + on_one_line(line) + " (see scrambler-tree --help)");
  std::exit(2);
}
[[noreturn]] void refused_run(const std::string& line) {
  say(STDERR_FILENO, "scrambler-tree: " + on_one_line(line));
  std::exit(2);
}

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string text = resolved;
  std::free(resolved);
  return text;
}

bool inside(const std::string& inner, const std::string& outer) {
  return inner == outer || outer == "/" ||
         (inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/');
}

int processing_units() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  std::string host = name;
  for (char& c : host) {
    if (c == '/' || c == '\n') c = '_';
  }
  return host;
}

// The text of the file `path`; nullopt with `error` set when it cannot be
// read (ENOENT when there is none).
std::optional<std::string> read_file(const std::string& path, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  std::string text = read_whole(fd);
  ::close(fd);
  return text;
}

// Writes `text` into `path` through the scratch file `scratch`, which takes
// the name once complete: only when there is no `path` yet (EEXIST
// otherwise) unless `replace`. Returns 0 or the errno.
int put_file(const std::string& scratch, const std::string& path, const std::string& text, bool replace) {
  int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  if (!write_text(fd, text)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    if (replace) {
      if (::rename(scratch.c_str(), path.c_str()) != 0) error = errno;
    } else if (::link(scratch.c_str(), path.c_str()) != 0) {
      error = errno;
      // A file system without hard links: the name is taken by renaming,
      // which is not kept from replacing one that came meanwhile.
      if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
        struct stat st;
        error = ::stat(path.c_str(), &st) == 0 ? EEXIST : ::rename(scratch.c_str(), path.c_str()) == 0 ? 0 : errno;
      }
    }
  }
  ::unlink(scratch.c_str());
  return error;
}

int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Waits, a few seconds at most, until every file written from here on is
// newer than one written at `time`: until the clock that stamps the writes
// of local file systems (CLOCK_REALTIME_COARSE, a tick behind the exact
// time a file can be given) and the time the file system gives a file
// touched now (the lock, which takes the steps of time of any file system,
// a second or two on some, and a server's clock) are both past it.
void wait_past(int lock_fd, int64_t time) {
  struct stat st;
  struct timespec coarse;
  for (int waited = 0; waited < 3000; ++waited) {
    bool clock_past = ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse) != 0 || nanoseconds(coarse) > time;
    if (::futimens(lock_fd, nullptr) != 0 || ::fstat(lock_fd, &st) != 0) return;
    if (clock_past && nanoseconds(st.st_mtim) > time) return;
    ::usleep(1000);
  }
}

int64_t now_ms() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The progress line on a terminal, redrawn at most ten times a second.
class progress {
 public:
  explicit progress(const tree_counts& counts) : counts_(counts), on_(::isatty(STDERR_FILENO) == 1) {}
  void tick() {
    if (!on_ || now_ms() - last_ < 100) return;
    draw();
  }
  // The last state, then the line cleared.
  void finish() {
    if (!on_) return;
    draw();
    std::string blank(1, '\r');
    blank.append(width_, ' ');
    blank += '\r';
    write_all(STDERR_FILENO, blank.data(), blank.size());
  }

 private:
  void draw() {
    last_ = now_ms();
    std::string line(1, '\r');
    line += progress_line(counts_);
    width_ = std::max(width_, line.size() - 1);
    write_all(STDERR_FILENO, line.data(), line.size());
  }
  const tree_counts& counts_;
  bool on_;
  int64_t last_ = 0;
  size_t width_ = 0;
};

}  // namespace

int tree_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tree_options options;
  if (std::string wrong = parse_tree_options(args, options); !wrong.empty()) usage_error(wrong);
  if (options.help) {
    std::string text = tree_usage();
    return write_all(STDOUT_FILENO, text.data(), text.size()) ? 0 : 1;
  }
  if (options.version) {
    say(STDOUT_FILENO, "scrambler-tree " SCRAMBLER_VERSION);
    return 0;
  }
  settings each;
  if (std::string wrong = read_scrambler_options(options, each); !wrong.empty()) usage_error(wrong);

  // The folders.
  const std::string& src_arg = options.source;
  const std::string& dst_arg = options.destination;
  struct stat st;
  if (::stat(src_arg.c_str(), &st) != 0) usage_error("no such SRC_DIR: " + src_arg);
  if (!S_ISDIR(st.st_mode)) usage_error("SRC_DIR is not a folder: " + src_arg);
  bool dst_there = ::stat(dst_arg.c_str(), &st) == 0;
  if (dst_there && !S_ISDIR(st.st_mode)) usage_error("DST_DIR is not a folder: " + dst_arg);
  std::string src_real = real_path(src_arg);
  if (dst_there && inside(src_real, real_path(dst_arg))) {
    usage_error("DST_DIR must not be SRC_DIR nor hold it: " + dst_arg);
  }
  std::string cores_real;
  if (!options.core_dir.empty()) {
    if (::stat(options.core_dir.c_str(), &st) != 0) usage_error("no such CORES folder: " + options.core_dir);
    if (!S_ISDIR(st.st_mode)) usage_error("--core-dir is not a folder: " + options.core_dir);
    cores_real = real_path(options.core_dir);
  }
  tree_layout layout;
  layout.source = without_trailing_slashes(src_arg);
  layout.destination = without_trailing_slashes(dst_arg);
  layout.cores = options.core_dir.empty() ? std::string() : without_trailing_slashes(options.core_dir);
  layout.core_ext = options.core_ext;
  layout.unfold = options.unfold;
  layout.maps = options.maps;
  layout.ext = options.unfold ? "" : each.format == notation::smt2 ? ".smt2" : ".pl";
  layout.host = host_name();
  layout.pid = ::getpid();
  if (options.shards != 0) {
    layout.part = "part-" + std::to_string(options.shard) + "-of-" + std::to_string(options.shards);
  }
  int jobs = options.jobs > 0 ? options.jobs : processing_units();

  // From here on a signal is noted, so that the run can say what it did.
  stop_requests stops;
  if (!options.list) {
    std::string failed;
    if (int error = make_folders(dst_arg, failed); error != 0) {
      refused_run("cannot create DST_DIR: " + failed + ": " +
                  (error == ENOTDIR ? std::string("a file of that name is in the way") : std::strerror(error)));
    }
    dst_there = true;
    if (inside(src_real, real_path(dst_arg))) usage_error("DST_DIR must not be SRC_DIR nor hold it: " + dst_arg);
  }
  int src_fd = ::open(src_arg.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (src_fd < 0) usage_error("cannot read SRC_DIR: " + src_arg + ": " + std::strerror(errno));
  int dst_fd = dst_there ? ::open(dst_arg.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dst_there && dst_fd < 0) usage_error("cannot read DST_DIR: " + dst_arg + ": " + std::strerror(errno));

  // One run at a time writes into DST_DIR, or one run per shard: a shard
  // shares the lock of the whole tree and holds its own. Workers keep the
  // lock with them, so that it is held until the last of them has ended.
  bool whole_lock = false;
  int lock_fd = -1;
  if (!options.list) {
    // A lock another user made may be read-only here: flock needs no more.
    auto open_lock = [](const std::string& path) {
      int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      return fd >= 0 || errno != EACCES ? fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    };
    std::string lock = layout.in_destination(".scrambler-tree.lock");
    int fd = lock_fd = open_lock(lock);
    if (fd < 0) refused_run("cannot write into DST_DIR: " + lock + ": " + std::strerror(errno));
    std::string busy = "another run is writing into DST_DIR: " + dst_arg + "; run again once it has ended";
    if (options.shards == 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) refused_run(busy);
      whole_lock = true;
    } else {
      if (::flock(fd, LOCK_SH | LOCK_NB) != 0) refused_run(busy);
      std::string mine = layout.in_destination(".scrambler-tree.shard-" + std::to_string(options.shard) + "-of-" +
                                               std::to_string(options.shards) + ".lock");
      int own = open_lock(mine);
      if (own < 0) refused_run("cannot write into DST_DIR: " + mine + ": " + std::strerror(errno));
      if (::flock(own, LOCK_EX | LOCK_NB) != 0) refused_run(busy);
    }
  }

  // One seed and one set of options per library: the record says which,
  // a run without -seed takes its seed, and other options are refused
  // unless --force redoes everything with them.
  std::string record_path = layout.in_destination(record_name);
  std::string write_failure;
  options_record now;
  const bool seed_given = each.seed_given;
  for (int attempt = 0;; ++attempt) {
    each.seed_given = seed_given;
    std::optional<options_record> recorded;
    if (dst_there) {
      int error = 0;
      std::optional<std::string> text = read_file(record_path, error);
      if (text) {
        recorded = read_record(*text);
        if (!recorded && !options.force) {
          refused_run(record_path + " holds no record of options; remove it, or give --force to redo every file");
        }
      } else if (error != ENOENT) {
        refused_run("cannot read " + record_path + ": " + std::strerror(error));
      }
    }
    if (!each.seed_given && recorded) {
      each.seed_value = recorded->seed;
      each.seed_given = !recorded->seed_from_clock;
    } else if (!each.seed_given) {
      // The clock in seconds, above 0 and within an int, as the program
      // takes it.
      each.seed_value = static_cast<int>(std::time(nullptr) % INT_MAX);
      if (each.seed_value == 0) each.seed_value = 1;
    }
    now = record_of(each, options, cores_real);
    if (recorded && !options.force) {
      if (std::string differ = record_difference(*recorded, now); !differ.empty()) {
        std::string line = "the options differ from those recorded for the outputs in ";
        line += dst_arg;
        line += " (" + record_path + "): ";
        line += differ;
        line += "; give --force to redo every file with the new ones";
        refused_run(line);
      }
    }
    // A record that says the same in other words (a seed given that the
    // clock gave before) stays, and so does its time.
    if (options.list || (recorded && record_difference(*recorded, now).empty())) break;
    int error = put_file(layout.scratch("", 0, "options"), record_path, record_text(now), recorded.has_value());
    if (error == EEXIST && attempt < 3) {
      // Another shard recorded its options meanwhile: they are compared
      // and taken as any record.
      continue;
    }
    if (error != 0) write_failure = "cannot write " + record_path + ": " + std::strerror(error);
    break;
  }

  // The output tree: what is there, for the outputs up to date and the
  // stale ones, and the scratch files of runs killed outright, which go:
  // all of them when this run holds the whole tree's lock, else those of
  // this run's part, whose lock it holds, from any host (one that died,
  // say), and those of this host's runs that are gone.
  output_tree present;
  if (dst_fd >= 0) present = walk_outputs(dst_fd);
  if (!options.list) {
    for (const std::string& rel : present.scratch) {
      pid_t owner = layout.scratch_owner(base_of(rel));
      bool gone =
          whole_lock || layout.scratch_of_part(base_of(rel)) || (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH);
      if (gone) remove_tree(layout.in_destination(rel));
    }
  }

  // Outputs made before the options were recorded were made with others:
  // those of a --force with other options that stopped halfway, of other
  // shards when one of them took other options with --force, or of a
  // library without a record. (With none, as for --list before a first
  // run, every output is older than the record to come.)
  int64_t options_recorded = INT64_MAX;
  if (::stat(record_path.c_str(), &st) == 0) options_recorded = nanoseconds(st.st_mtim);
  // No output of this run is to be as old as the record: one written just
  // now, by this run or by another part.
  if (!options.list && options_recorded != INT64_MAX) wait_past(lock_fd, options_recorded);

  std::optional<file_id> skip;
  if (dst_fd >= 0 && ::fstat(dst_fd, &st) == 0) skip = file_id{st.st_dev, st.st_ino};
  source_tree found = walk_source(src_fd, options.follow_links, skip);
  if (stop_requests::signal() != 0) {
    say(STDERR_FILENO, "scrambler-tree: stopped by a signal while looking for the scripts; no file was run");
    stop_requests::end_by_it();
  }
  size_t unsearched = found.unsearched;
  size_t links_not_followed = found.links_not_followed;
  std::vector<walk_note> walk_notes = std::move(found.notes);
  plan_options planning;
  planning.force = options.force;
  planning.shard = options.shard;
  planning.shards = options.shards;
  planning.core_missing_keep = options.core_missing_keep;
  planning.jobs = jobs;
  planning.options_recorded = options_recorded;
  tree_plan plan = make_plan(std::move(found.scripts), present, layout, planning,
                             [&](std::string_view stem) -> std::optional<int64_t> {
                               struct stat core;
                               if (::stat(layout.core(stem).c_str(), &core) == 0) return changed_time(core);
                               // Another reason it cannot be read is the run's to give.
                               if (errno == ENOENT) return std::nullopt;
                               return INT64_MAX;
                             });

  if (options.list) {
    std::string listed;
    for (const tree_file& f : plan.files) {
      if (f.state == file_state::up_to_date) continue;
      listed += f.rel;
      listed += options.nul_separated ? '\0' : '\n';
    }
    std::_Exit(write_all(STDOUT_FILENO, listed.data(), listed.size()) ? 0 : 1);
  }

  tree_counts counts;
  counts.found = plan.files.size();
  for (const tree_file& f : plan.files) {
    counts.up_to_date += f.state == file_state::up_to_date;
    counts.not_run += f.state == file_state::not_run;
  }
  counts.unsearched = unsearched;
  counts.links_not_followed = links_not_followed;
  progress shown(counts);
  int stopped_by = 0;
  if (!write_failure.empty()) {
    for (uint32_t i : plan.to_run) {
      plan.files[i].state = file_state::not_run;
      plan.files[i].why = "not run: the run stopped, as a write into DST_DIR failed: " + write_failure;
      ++counts.not_run;
    }
  } else if (!plan.to_run.empty()) {
    // The flag the workers read, in memory they share with this process.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) refused_run(std::string("cannot map shared memory: ") + std::strerror(errno));
    worker_setup setup;
    setup.each = &each;
    setup.layout = &layout;
    setup.plan = &plan;
    setup.stopping = new (shared) std::atomic<int>(0);
    int workers = std::min<int>(jobs, static_cast<int>(plan.batches.size()));
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    pool_end end = run_pool(
        setup, workers,
        [&](const file_report& r) {
          tree_file& f = plan.files[plan.to_run[r.job]];
          switch (r.what) {
            case outcome::written:
              f.state = file_state::done;
              ++counts.done;
              break;
            case outcome::refused:
              f.state = file_state::refused;
              ++counts.refused;
              break;
            case outcome::not_run:
            case outcome::left:
              f.state = file_state::not_run;
              ++counts.not_run;
              break;
          }
          f.why = r.why;
          f.notes = r.notes;
        },
        [&] { shown.tick(); });
    stopped_by = end.signal;
    write_failure = end.write_failure;
  }
  shown.finish();

  // Another run may have recorded other options while this one wrote (a
  // part given others with --force): what this run wrote is then of
  // options no longer recorded, and is dated back before the record, so
  // that the next run does it again.
  std::string options_changed;
  if (counts.done != 0) {
    int error = 0;
    std::optional<std::string> text = read_file(record_path, error);
    std::optional<options_record> after = text ? read_record(*text) : std::nullopt;
    if (after) options_changed = record_difference(*after, now);
  }
  if (!options_changed.empty()) {
    const struct timespec long_ago[2] = {{0, UTIME_OMIT}, {1, 0}};
    for (uint32_t i : plan.to_run) {
      tree_file& f = plan.files[i];
      if (f.state != file_state::done) continue;
      std::string output = layout.in_destination(layout.output_rel(f.stem()));
      ::utimensat(AT_FDCWD, output.c_str(), long_ago, AT_SYMLINK_NOFOLLOW);
      if (layout.maps) {
        ::utimensat(AT_FDCWD, layout.in_destination(tree_layout::map_rel(f.stem())).c_str(), long_ago,
                    AT_SYMLINK_NOFOLLOW);
      }
      f.state = file_state::not_run;
      f.why = "not run: another run recorded other options meanwhile; its output is left to be done again";
      --counts.done;
      ++counts.not_run;
    }
  }

  // Folders made for files that got no output go again, when empty.
  std::set<std::string> emptied;
  for (uint32_t i : plan.to_run) {
    const tree_file& f = plan.files[i];
    if (f.state != file_state::done) emptied.insert(layout.in_destination(folder_of(f.stem())));
  }
  // A script without its names file gets no output, as one refused: what
  // an earlier run left for it (cut by a names file that is gone) goes.
  for (const tree_file& f : plan.files) {
    if (!f.no_core) continue;
    bool removed = remove_tree(layout.in_destination(layout.output_rel(f.stem()))) == 0;
    if (layout.maps) removed |= ::unlink(layout.in_destination(tree_layout::map_rel(f.stem())).c_str()) == 0;
    if (removed) emptied.insert(layout.in_destination(folder_of(f.stem())));
  }
  for (const std::string& folder : emptied) remove_empty_folders(layout.destination, folder);

  // Stale outputs, looked for only when every folder of SRC_DIR was
  // searched, as the scripts of the others are not known.
  std::vector<stale_output> stale;
  if (unsearched == 0) stale = stale_outputs(present, plan, layout, options.shard, options.shards);
  counts.stale = stale.size();
  bool removing = options.delete_stale && stopped_by == 0 && write_failure.empty();
  counts.stale_removed = removing && !stale.empty();
  if (removing) {
    for (const stale_output& s : stale) {
      remove_tree(layout.in_destination(s.rel));
      remove_empty_folders(layout.destination, layout.in_destination(folder_of(s.rel)));
    }
  }

  // The log.
  std::vector<log_entry> source_entries;
  for (const tree_file& f : plan.files) {
    std::string path = layout.input(f.rel);
    if (f.state == file_state::refused || f.state == file_state::not_run) source_entries.push_back({path, f.why});
    for (size_t at = 0; at < f.notes.size();) {
      size_t end = f.notes.find('\n', at);
      if (end == std::string::npos) end = f.notes.size();
      if (end > at) source_entries.push_back({path, on_one_line(f.notes.substr(at, end - at))});
      at = end + 1;
    }
  }
  for (walk_note& n : walk_notes) source_entries.push_back({layout.input(n.rel), std::move(n.what)});
  std::vector<log_entry> stale_entries;
  stale_entries.reserve(stale.size());
  std::string stale_words = std::string(removing ? "stale, removed" : "stale") + ": ";
  std::string gone_words = stale_words + "no script under " + shell_quoted(layout.source) + " has this output any more";
  std::string other_words = stale_words + "an output of other options than those recorded";
  for (const stale_output& s : stale) {
    stale_entries.push_back({layout.in_destination(s.rel), s.script_there ? other_words : gone_words});
  }
  std::string options_words;
  for (const std::string& line : now.lines) options_words += "; " + line;
  if (now.no_scramble) options_words.insert(0, "; -seed 0");
  std::string header = "# scrambler-tree " SCRAMBLER_VERSION ": " + seed_words(now) + options_words + "\n";
  std::string log_name = options.shards == 0 ? std::string("scrambler-tree.log")
                                             : "scrambler-tree.shard-" + std::to_string(options.shard) + "-of-" +
                                                   std::to_string(options.shards) + ".log";
  std::string log_path = layout.in_destination(log_name);
  std::string text = log_text(header, std::move(source_entries), std::move(stale_entries));
  std::string log_words = "log: " + log_path;
  if (int error = put_file(layout.scratch("", 0, "log"), log_path, text, true); error != 0) {
    // The log goes to TMPDIR instead, so that nothing of it is lost.
    ::unlink(log_path.c_str());
    std::string why = log_path + " could not be written: " + std::strerror(error);
    if (write_failure.empty()) write_failure = "cannot write the log " + log_path + ": " + std::strerror(error);
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    std::string fallback = folder + "/scrambler-tree.XXXXXX.log";
    int fd = ::mkstemps(fallback.data(), 4);
    int reason = fd < 0 ? errno : 0;
    if (fd >= 0 && (!write_text(fd, text) || ::close(fd) != 0)) {
      reason = errno;
      ::unlink(fallback.c_str());
    }
    log_words = reason == 0 ? "log: " + fallback + " (" + why + ")"
                            : "no log: " + why + ", nor into TMPDIR " + folder + ": " + std::strerror(reason);
  }

  if (stopped_by != 0) {
    say(STDERR_FILENO, std::string("scrambler-tree: the run was stopped by ") + (stopped_by == SIGINT   ? "SIGINT"
                                                                                 : stopped_by == SIGHUP ? "SIGHUP"
                                                                                                        : "SIGTERM"));
  } else if (!write_failure.empty()) {
    say(STDERR_FILENO, "scrambler-tree: a write into DST_DIR failed, so the run stopped: " + write_failure);
  }
  if (!options_changed.empty()) {
    say(STDERR_FILENO, "scrambler-tree: another run recorded other options in " + record_path +
                           " while this one wrote (" + options_changed +
                           "); what this run wrote is left to be done again with those");
  }
  say(STDOUT_FILENO, summary_line(counts, seed_words(now), on_one_line(log_words)));
  // A signal that came once the workers were done ends the run all the
  // same, now that its log and summary are written.
  if (stopped_by != 0 || stop_requests::signal() != 0) stop_requests::end_by_it();
  bool all_done = counts.done + counts.up_to_date == counts.found;
  // Everything is written: the plan, large for a large tree, goes with the
  // process rather than freed piece by piece.
  std::_Exit(all_done && write_failure.empty() && unsearched == 0 ? 0 : 1);
}

}  // namespace scrambler
