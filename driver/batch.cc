#include "driver/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "driver/run.h"
#include "driver/stop_signals.h"
#include "model/fail.h"
#include "model/output.h"

namespace scrambler {

namespace {

// The paths of the list, each ended by a NUL byte, read as they come: a
// read waits only when no whole path is buffered.
class list_reader {
 public:
  explicit list_reader(int fd) : fd_(fd), buffer_(new char[size]) {}

  // The next path, without its NUL; false at the end of the list, when it
  // ends inside a path (`path` then holds its bytes) or cannot be read
  // (error() is then the errno).
  bool next(std::string& path) {
    path.clear();
    for (;;) {
      if (const void* nul = std::memchr(buffer_.get() + begin_, '\0', end_ - begin_)) {
        size_t at = static_cast<size_t>(static_cast<const char*>(nul) - buffer_.get());
        path.append(buffer_.get() + begin_, at - begin_);
        begin_ = at + 1;
        return true;
      }
      path.append(buffer_.get() + begin_, end_ - begin_);
      begin_ = end_ = 0;
      ssize_t got;
      do {
        got = ::read(fd_, buffer_.get(), size);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        error_ = got < 0 ? errno : 0;
        ended_ = true;
        return false;
      }
      end_ = static_cast<size_t>(got);
    }
  }
  int error() const { return error_; }
  // Whether the list came to its end.
  bool ended() const { return ended_; }

 private:
  static constexpr size_t size = size_t{64} << 10;
  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  int error_ = 0;
  bool ended_ = false;
};

// How one file ended: its exit status, message and, for a failed write,
// its errno.
struct file_outcome {
  int status = 0;
  std::string message;
  int write_error = 0;
};

// Whether a failed write says that every later file would fail alike.
bool stops_batch(int write_error) {
  return write_error == ENOSPC || write_error == EDQUOT || write_error == EROFS || write_error == EIO;
}

// What the batch keeps from file to file, so that a file costs no more
// than its run: the settings each run is given, the paths and the buffers
// for the note prefix and the report.
struct batch_state {
  settings each;
  int notes;
  int dropped = -1;  // where an unfolding run's standard output goes
  std::string input;
  std::string output_path;
  std::string temporary;
  std::string prefix;
  std::string record;
};

// One run, failures caught.
void run_caught(batch_state& b, int in, int out, file_outcome& result) {
  b.prefix = on_one_line(b.input);
  b.prefix += ": ";
  try {
    result.status = run(b.each, in, out, b.notes, b.prefix);
  } catch (const run_failure& failure) {
    result.status = failure.status;
    result.message = failure.line();
    result.write_error = failure.write_error;
  }
}

void write_failed(file_outcome& result, int error) {
  result = {1, std::string("ERROR writing output: ") + std::strerror(error), error};
}

// Scrambles b.input into b.output_path as `scrambler < INPUT > OUTPUT`
// would, through the temporary OUTPUT.tmp, which takes the name only when
// the run succeeded; or, unfolding, into the query files of the pattern
// OUTPUT.
file_outcome scramble_file(batch_state& b) {
  file_outcome result;
  int in = ::open(b.input.c_str(), O_RDONLY);
  if (in < 0) {
    int reason = errno;
    result = {1, on_one_line("ERROR cannot open " + b.input + ": " + std::strerror(reason)), 0};
    return result;
  }
  if (b.each.unfold) {
    b.each.unfold_pattern = b.output_path;
    run_caught(b, in, b.dropped, result);
    ::close(in);
    return result;
  }
  if (b.output_path.empty()) {
    ::close(in);
    write_failed(result, ENOENT);
    return result;
  }
  b.temporary = b.output_path;
  b.temporary += ".tmp";
  remove_when_stopped(b.temporary.c_str());
  int out = ::open(b.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    write_failed(result, errno);
  } else {
    run_caught(b, in, out, result);
    if (::close(out) != 0 && result.status == 0) write_failed(result, errno);
  }
  if (result.status == 0) {
    // No signal between the rename and forgetting the temporary's name.
    hold_stop();
    if (::rename(b.temporary.c_str(), b.output_path.c_str()) != 0) {
      write_failed(result, errno);
      ::unlink(b.temporary.c_str());
    }
    remove_when_stopped(nullptr);
    let_stop();
  } else {
    if (out >= 0) ::unlink(b.temporary.c_str());
    remove_when_stopped(nullptr);
  }
  ::close(in);
  return result;
}

// Says `line` on `notes`.
void say(int notes, const std::string& line) {
  std::string text = on_one_line(line) + "\n";
  write_all(notes, text.data(), text.size());
}

}  // namespace

int run_batch(const settings& options, int report, int notes) {
  const std::string& list_name = options.batch_list;
  std::string shown = list_name == "-" ? std::string("on standard input") : list_name;
  int list = list_name == "-" ? STDIN_FILENO : ::open(list_name.c_str(), O_RDONLY);
  if (list < 0) {
    int reason = errno;
    say(notes, "ERROR the batch list " + shown + " cannot be opened: " + std::strerror(reason));
    return 1;
  }
  batch_state b;
  b.each = options;
  b.notes = notes;
  if (options.unfold) {
    b.dropped = ::open("/dev/null", O_WRONLY);
    if (b.dropped < 0) {
      int reason = errno;
      say(notes, std::string("ERROR cannot open /dev/null for the runs' progress lines: ") + std::strerror(reason));
      if (list != STDIN_FILENO) ::close(list);
      return 1;
    }
  }

  int status = 0;
  list_reader paths(list);
  stop_signals stopped(nullptr);
  failures_throw(true);
  for (;;) {
    // A list ends well only between two records.
    std::string wrong;
    if (!paths.next(b.input)) {
      if (paths.error() == 0 && b.input.empty()) break;
    } else if (!paths.next(b.output_path) && paths.error() == 0 && b.output_path.empty()) {
      wrong = "ends inside a record: the input " + b.input + " has no output path after it";
    }
    if (paths.error() != 0) {
      wrong = std::string("cannot be read: ") + std::strerror(paths.error());
    } else if (wrong.empty() && paths.ended()) {
      wrong = "ends inside a path: its last bytes have no NUL after them";
    }
    if (!wrong.empty()) {
      wrong.insert(0, "ERROR the batch list " + shown + " ");
      say(notes, wrong);
      status = 1;
      break;
    }
    file_outcome done = scramble_file(b);
    if (done.status != 0) status = 1;
    b.record = b.input;
    b.record += '\0';
    b.record += std::to_string(done.status);
    b.record += '\0';
    b.record += done.message;
    b.record += '\0';
    if (!write_all(report, b.record.data(), b.record.size())) {
      int reason = errno;
      say(notes, std::string("ERROR writing output: ") + std::strerror(reason));
      status = 1;
      break;
    }
    if (stops_batch(done.write_error)) {
      say(notes,
          "ERROR the batch stopped after " + b.input + ", as a write failed: " + std::strerror(done.write_error));
      break;
    }
  }
  failures_throw(false);
  if (b.dropped >= 0) ::close(b.dropped);
  if (list != STDIN_FILENO) ::close(list);
  return status;
}

}  // namespace scrambler
