// Writes large SMT-LIB scripts for the benchmark. The output depends only on
// the arguments: the random source has a fixed seed and no clock is read.
//
//   gen_scripts flat OUT MB          declarations and assertions, about MB * 10^6 bytes
//   gen_scripts deep OUT LEVELS      a (not (not ... p)) and a let chain, LEVELS deep each
//   gen_scripts incremental OUT N    N blocks of push / assert / check-sat / pop
//   gen_scripts named OUT N          N named assertions, check-sat, get-unsat-core

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "gen_scripts: %s\n", message.c_str());
  std::exit(1);
}

// splitmix64: tiny, fast, and plenty to vary the shape of the terms.
class Random {
 public:
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A value in 0 .. bound - 1; bound is at least 1.
  uint64_t below(uint64_t bound) { return next() % bound; }

 private:
  uint64_t state_ = 20240101;
};

// Buffered output file; a failed write ends the program.
class Output {
 public:
  explicit Output(const char* path) : path_(path), file_(std::fopen(path, "w")) {
    if (file_ == nullptr) die(std::string("cannot create ") + path + ": " + std::strerror(errno));
  }
  Output& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= (1 << 20)) flush();
    return *this;
  }
  Output& operator<<(uint64_t number) { return *this << std::string_view(std::to_string(number)); }
  // Bytes written so far, buffered ones included.
  uint64_t size() const { return written_ + buffer_.size(); }
  void close() {
    flush();
    if (std::fclose(file_) != 0) die(std::string("cannot write ") + path_ + ": " + std::strerror(errno));
  }

 private:
  void flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      die(std::string("cannot write ") + path_ + ": " + std::strerror(errno));
    written_ += buffer_.size();
    buffer_.clear();
  }

  const char* path_;
  FILE* file_;
  std::string buffer_;
  uint64_t written_ = 0;
};

// Random QF_LIA terms over the integer constants v0 .. v(ints-1) and the
// boolean constants p0 .. p(bools-1), which the caller has declared.
class Terms {
 public:
  Terms(Random& random, Output& out) : random_(random), out_(out) {}

  void declare_int() { out_ << "(declare-fun v" << ints_++ << " () Int)\n"; }
  void declare_bool() { out_ << "(declare-fun p" << bools_++ << " () Bool)\n"; }

  void int_term(int depth) {
    uint64_t choice = depth <= 0 ? random_.below(4) : random_.below(7);
    switch (choice) {
      case 0:
      case 1:
      case 2: out_ << "v" << random_.below(ints_); break;
      case 3: out_ << random_.below(1000); break;
      case 4:
        out_ << "(+ ";
        int_term(depth - 1);
        out_ << " ";
        int_term(depth - 1);
        if (random_.below(3) == 0) {
          out_ << " ";
          int_term(depth - 1);
        }
        out_ << ")";
        break;
      case 5:
        out_ << "(- ";
        int_term(depth - 1);
        out_ << " ";
        int_term(depth - 1);
        out_ << ")";
        break;
      default:
        out_ << "(* " << (random_.below(9) + 2) << " ";
        int_term(depth - 1);
        out_ << ")";
        break;
    }
  }

  void bool_term(int depth) {
    if (depth <= 0) {
      atom();
      return;
    }
    switch (random_.below(8)) {
      case 0:
      case 1: nary("and", 2 + random_.below(2), depth); break;
      case 2:
      case 3: nary("or", 2 + random_.below(3), depth); break;
      case 4: nary("not", 1, depth); break;
      case 5: nary("=>", 2, depth); break;
      case 6:
        out_ << "(ite ";
        bool_term(depth - 1);
        out_ << " ";
        atom();
        out_ << " ";
        atom();
        out_ << ")";
        break;
      default:
        // The binder's names are reused: each let closes its scope again.
        out_ << "(let ((t0 ";
        int_term(1);
        out_ << ") (t1 ";
        int_term(1);
        out_ << ")) (or (< t0 t1) ";
        bool_term(depth - 1);
        out_ << "))";
        break;
    }
  }

 private:
  void nary(std::string_view op, uint64_t arity, int depth) {
    out_ << "(" << op;
    for (uint64_t i = 0; i < arity; ++i) {
      out_ << " ";
      bool_term(depth - 1);
    }
    out_ << ")";
  }

  void atom() {
    static constexpr std::string_view relations[] = {"<", "<=", ">", ">=", "=", "distinct"};
    uint64_t choice = random_.below(8);
    if (choice >= 6) {
      out_ << "p" << random_.below(bools_);
      return;
    }
    out_ << "(" << relations[choice] << " ";
    int_term(1);
    out_ << " ";
    int_term(1);
    out_ << ")";
  }

  Random& random_;
  Output& out_;
  uint64_t ints_ = 0;
  uint64_t bools_ = 0;
};

void declare_some(Terms& terms, int ints, int bools) {
  for (int i = 0; i < ints; ++i) terms.declare_int();
  for (int i = 0; i < bools; ++i) terms.declare_bool();
}

void write_flat(Output& out, uint64_t megabytes) {
  Random random;
  Terms terms(random, out);
  out << "(set-logic QF_LIA)\n"
         "(set-info :source |generated flat benchmark|)\n"
         "(set-info :status unknown)\n"
         "(set-option :produce-models true)\n";
  declare_some(terms, 16, 8);
  const uint64_t target = megabytes * 1000000;
  for (uint64_t command = 0; out.size() < target; ++command) {
    if (command % 1000 == 0) out << "; command " << command << "\n";
    // About one declaration for three assertions, so the symbol table keeps growing.
    uint64_t choice = random.below(12);
    if (choice == 0) {
      terms.declare_bool();
    } else if (choice <= 2) {
      terms.declare_int();
    } else {
      out << "(assert ";
      terms.bool_term(3);
      out << ")\n";
    }
  }
  out << "(check-sat)\n";
}

void write_deep(Output& out, uint64_t levels) {
  out << "(set-logic QF_LIA)\n(declare-fun p () Bool)\n(declare-fun n () Int)\n(assert ";
  for (uint64_t i = 0; i < levels; ++i) out << "(not ";
  out << "p";
  for (uint64_t i = 0; i < levels; ++i) out << ")";
  out << ")\n(assert ";
  // (let ((l0 n)) (let ((l1 (+ l0 1))) ... (> l<levels-1> 0)))
  for (uint64_t i = 0; i < levels; ++i) {
    out << "(let ((l" << i << " ";
    if (i == 0) {
      out << "n";
    } else {
      out << "(+ l" << (i - 1) << " 1)";
    }
    out << ")) ";
  }
  out << "(> l" << (levels - 1) << " 0)";
  for (uint64_t i = 0; i < levels; ++i) out << ")";
  out << ")\n(check-sat)\n";
}

void write_incremental(Output& out, uint64_t queries) {
  Random random;
  Terms terms(random, out);
  out << "(set-logic QF_LIA)\n(set-option :produce-models true)\n";
  declare_some(terms, 20, 10);
  out << "(assert ";
  terms.bool_term(2);
  out << ")\n";
  for (uint64_t q = 0; q < queries; ++q) {
    out << "(push 1)\n(assert ";
    terms.bool_term(3);
    out << ")\n(check-sat)\n(pop 1)\n";
  }
}

void write_named(Output& out, uint64_t assertions) {
  Random random;
  Terms terms(random, out);
  out << "(set-option :produce-unsat-cores true)\n(set-logic QF_LIA)\n";
  declare_some(terms, 40, 20);
  for (uint64_t k = 1; k <= assertions; ++k) {
    out << "(assert (! ";
    terms.bool_term(3);
    out << " :named a" << k << "))\n";
  }
  out << "(check-sat)\n(get-unsat-core)\n";
}

uint64_t positive(const char* text) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value == 0 || text[0] == '-')
    die(std::string("not a positive number: ") + text);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) die("usage: gen_scripts flat|deep|incremental|named OUT_FILE NUMBER");
  const std::string_view kind = argv[1];
  void (*write)(Output&, uint64_t) = nullptr;
  if (kind == "flat") {
    write = write_flat;
  } else if (kind == "deep") {
    write = write_deep;
  } else if (kind == "incremental") {
    write = write_incremental;
  } else if (kind == "named") {
    write = write_named;
  } else {
    die("unknown kind: " + std::string(kind));
  }
  const uint64_t number = positive(argv[3]);
  Output out(argv[2]);
  write(out, number);
  out.close();
  return 0;
}
