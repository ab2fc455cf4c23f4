// Writes large SMT-LIB scripts for the benchmark. The output depends only on
// the arguments: the random source has a fixed seed and no clock is read.
//
//   gen_scripts flat OUT MB          declarations and assertions, about MB * 10^6 bytes
//   gen_scripts flat_bv OUT MB       the same in QF_BV, about MB * 10^6 bytes
//   gen_scripts deep OUT LEVELS      a (not (not ... p)) and a let chain, LEVELS deep each
//   gen_scripts deep_not OUT LEVELS  only the (not (not ... p)), LEVELS deep
//   gen_scripts deep_let OUT LEVELS  only the let chain, LEVELS deep
//   gen_scripts incremental OUT N    N blocks of push / assert / check-sat / pop
//   gen_scripts named OUT N          N named assertions, check-sat, get-unsat-core
//   gen_scripts tiny OUT N           N tiny commands
//   gen_scripts library DIR N        a folder of N small scripts, 1-3 KB each,
//                                    in N / 100 subfolders
//   gen_scripts large_library DIR N [MB]
//                                    a folder of N large scripts, MB * 10^6
//                                    bytes in all (default 2500), in N / 20
//                                    subfolders, of 1 to about 80 MB each

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "gen_scripts: %s\n", message.c_str());
  std::exit(1);
}

// splitmix64: tiny, fast, and plenty to vary the shape of the terms.
class Random {
 public:
  explicit Random(uint64_t seed = 20240101) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A value in 0 .. bound - 1; bound is at least 1.
  uint64_t below(uint64_t bound) { return next() % bound; }

 private:
  uint64_t state_;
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
  void declare_int_const() { out_ << "(declare-const v" << ints_++ << " Int)\n"; }
  void declare_bool_const() { out_ << "(declare-const p" << bools_++ << " Bool)\n"; }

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

// Random QF_BV terms over bit-vector constants of the widths in kWidths
// (named s<width>_<k>) and boolean constants q0, q1, ...; every term is well
// sorted, so solvers read the script without complaint.
class BvTerms {
 public:
  static constexpr uint64_t kWidths[] = {8, 16, 32, 64};
  static constexpr int kWidthCount = 4;

  BvTerms(Random& random, Output& out) : random_(random), out_(out) {}

  // Declares a constant of a random width, or a boolean one now and then.
  void declare_some_constant() {
    if (random_.below(8) == 0) {
      declare_bool();
    } else {
      declare_bv(static_cast<int>(random_.below(kWidthCount)));
    }
  }
  void declare_bv(int width_index) {
    const uint64_t width = kWidths[width_index];
    if (random_.below(2) == 0) {
      out_ << "(declare-fun s" << width << "_" << counts_[width_index]++ << " () (_ BitVec " << width << "))\n";
    } else {
      out_ << "(declare-const s" << width << "_" << counts_[width_index]++ << " (_ BitVec " << width << "))\n";
    }
  }
  void declare_bool() { out_ << "(declare-fun q" << bools_++ << " () Bool)\n"; }

  void bool_term(int depth) {
    if (depth <= 0) {
      atom(1);
      return;
    }
    switch (random_.below(9)) {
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
        atom(1);
        out_ << " ";
        atom(1);
        out_ << ")";
        break;
      case 7: {
        // The binder's names are reused: each let closes its scope again.
        const int w = static_cast<int>(random_.below(kWidthCount));
        const uint64_t width = kWidths[w];
        out_ << "(let ((t" << width << "a ";
        bv_term(w, 1);
        out_ << ") (t" << width << "b ";
        bv_term(w, 1);
        out_ << ")) (or (" << (random_.below(2) == 0 ? "bvult" : "bvsle") << " t" << width << "a t" << width << "b) ";
        bool_term(depth - 1);
        out_ << "))";
        break;
      }
      default: atom(2); break;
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

  void atom(int depth) {
    static constexpr std::string_view relations[] = {"bvult", "bvslt", "bvule", "bvsle", "=", "distinct"};
    const uint64_t choice = random_.below(8);
    if (choice >= 6) {
      out_ << "q" << random_.below(bools_);
      return;
    }
    const int w = static_cast<int>(random_.below(kWidthCount));
    out_ << "(" << relations[choice] << " ";
    bv_term(w, depth);
    out_ << " ";
    bv_term(w, depth);
    if (choice == 5 && random_.below(2) == 0) {
      out_ << " ";
      bv_term(w, depth);
    }
    out_ << ")";
  }

  void constant(int w) { out_ << "s" << kWidths[w] << "_" << random_.below(counts_[w]); }

  void literal(int w) {
    static constexpr char hex[] = "0123456789abcdef";
    const uint64_t width = kWidths[w];
    const uint64_t value = random_.next();
    switch (random_.below(3)) {
      case 0: {
        std::string digits = "#x";
        for (uint64_t i = 0; i < width / 4; ++i) digits += hex[(value >> (4 * i)) & 15];
        out_ << digits;
        break;
      }
      case 1: {
        // #b spells out every bit: kept to the narrow widths.
        std::string digits = "#b";
        for (uint64_t i = 0; i < (width > 16 ? 8 : width); ++i) digits += static_cast<char>('0' + ((value >> i) & 1));
        if (width > 16) {
          out_ << "((_ zero_extend " << (width - 8) << ") " << digits << ")";
        } else {
          out_ << digits;
        }
        break;
      }
      default:
        out_ << "(_ bv" << (value % (width >= 20 ? 1000000 : (uint64_t{1} << width))) << " " << width << ")";
        break;
    }
  }

  void bv_term(int w, int depth) {
    const uint64_t choice = depth <= 0 ? random_.below(4) : random_.below(16);
    switch (choice) {
      case 0:
      case 1:
      case 2: constant(w); break;
      case 3: literal(w); break;
      case 4:
      case 5: {
        static constexpr std::string_view ops[] = {"bvadd", "bvmul"};
        out_ << "(" << ops[choice - 4] << " ";
        bv_term(w, depth - 1);
        out_ << " ";
        bv_term(w, depth - 1);
        if (random_.below(4) == 0) {
          out_ << " ";
          bv_term(w, depth - 1);
        }
        out_ << ")";
        break;
      }
      case 6:
      case 7:
      case 8: {
        static constexpr std::string_view ops[] = {"bvand", "bvor", "bvxor"};
        out_ << "(" << ops[choice - 6] << " ";
        bv_term(w, depth - 1);
        out_ << " ";
        bv_term(w, depth - 1);
        out_ << ")";
        break;
      }
      case 9:
        out_ << "(" << (random_.below(2) == 0 ? "bvnot" : "bvneg") << " ";
        bv_term(w, depth - 1);
        out_ << ")";
        break;
      case 10:
        if (w == 0) {
          // No narrower width to join: take the low half of a wider term instead.
          extract(w, depth);
        } else {
          out_ << "(concat ";
          bv_term(w - 1, depth - 1);
          out_ << " ";
          // Widths double, so two of the next narrower one make this one.
          bv_term(w - 1, depth - 1);
          out_ << ")";
        }
        break;
      case 11:
        if (w == kWidthCount - 1) {
          zero_extend(w, depth);
        } else {
          extract(w, depth);
        }
        break;
      case 12:
        if (w == 0) {
          extract(w, depth);
        } else {
          zero_extend(w, depth);
        }
        break;
      case 13:
        out_ << "(ite ";
        atom(0);
        out_ << " ";
        bv_term(w, depth - 1);
        out_ << " ";
        bv_term(w, depth - 1);
        out_ << ")";
        break;
      default: constant(w); break;
    }
  }

  // ((_ extract i j) t) with t of a wider width.
  void extract(int w, int depth) {
    const uint64_t width = kWidths[w];
    const int from = w + 1 + static_cast<int>(random_.below(kWidthCount - 1 - w));
    const uint64_t low = random_.below(kWidths[from] - width + 1);
    out_ << "((_ extract " << (low + width - 1) << " " << low << ") ";
    bv_term(from, depth - 1);
    out_ << ")";
  }

  // ((_ zero_extend k) t) with t of a narrower width.
  void zero_extend(int w, int depth) {
    const int from = static_cast<int>(random_.below(w));
    out_ << "((_ zero_extend " << (kWidths[w] - kWidths[from]) << ") ";
    bv_term(from, depth - 1);
    out_ << ")";
  }

  Random& random_;
  Output& out_;
  uint64_t counts_[kWidthCount] = {};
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

// (not (not ... p)), levels deep.
void not_chain(Output& out, uint64_t levels) {
  for (uint64_t i = 0; i < levels; ++i) out << "(not ";
  out << "p";
  for (uint64_t i = 0; i < levels; ++i) out << ")";
}

// (let ((l0 n)) (let ((l1 (+ l0 1))) ... (> l<levels-1> 0))), levels deep.
void let_chain(Output& out, uint64_t levels) {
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
}

void write_deep(Output& out, uint64_t levels) {
  out << "(set-logic QF_LIA)\n(declare-fun p () Bool)\n(declare-fun n () Int)\n(assert ";
  not_chain(out, levels);
  out << ")\n(assert ";
  let_chain(out, levels);
  out << ")\n(check-sat)\n";
}

void write_deep_not(Output& out, uint64_t levels) {
  out << "(set-logic QF_UF)\n(declare-fun p () Bool)\n(assert ";
  not_chain(out, levels);
  out << ")\n(check-sat)\n";
}

void write_deep_let(Output& out, uint64_t levels) {
  out << "(set-logic QF_LIA)\n(declare-fun n () Int)\n(assert ";
  let_chain(out, levels);
  out << ")\n(check-sat)\n";
}

void write_flat_bv(Output& out, uint64_t megabytes) {
  Random random;
  BvTerms terms(random, out);
  out << "(set-logic QF_BV)\n"
         "(set-info :source |generated flat bit-vector benchmark|)\n"
         "(set-info :status unknown)\n"
         "(set-option :produce-models true)\n";
  for (int round = 0; round < 4; ++round) {
    for (int w = 0; w < BvTerms::kWidthCount; ++w) terms.declare_bv(w);
  }
  for (int i = 0; i < 8; ++i) terms.declare_bool();
  const uint64_t target = megabytes * 1000000;
  for (uint64_t command = 0; out.size() < target; ++command) {
    if (command % 1000 == 0) out << "; command " << command << "\n";
    // About one declaration for five assertions, so the symbol table keeps growing.
    if (random.below(6) == 0) {
      terms.declare_some_constant();
    } else {
      out << "(assert ";
      terms.bool_term(3);
      out << ")\n";
    }
  }
  out << "(check-sat)\n";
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

// One small script of about target bytes: declarations, assertions, some
// push / pop and check-sat, in a mix that differs from script to script.
// Names are declared at the outermost level only, so every one stays in
// force once declared.
void write_small(Output& out, Random& random, uint64_t target) {
  Terms terms(random, out);
  out << "(set-logic QF_LIA)\n";
  if (random.below(3) == 0) out << "(set-info :smt-lib-version 2.6)\n";
  if (random.below(3) == 0) out << "(set-info :status unknown)\n";
  if (random.below(2) == 0) out << "(set-option :produce-models true)\n";
  for (uint64_t i = 1 + random.below(5); i > 0; --i) {
    if (random.below(2) == 0) {
      terms.declare_int();
    } else {
      terms.declare_int_const();
    }
  }
  for (uint64_t i = 1 + random.below(3); i > 0; --i) {
    if (random.below(2) == 0) {
      terms.declare_bool();
    } else {
      terms.declare_bool_const();
    }
  }
  uint64_t scopes = 0;
  // The closing commands take at most 40 bytes.
  while (out.size() + 40 < target) {
    const uint64_t choice = random.below(20);
    if (choice == 0 && scopes == 0) {
      terms.declare_int();
    } else if (choice == 1 && scopes == 0) {
      terms.declare_bool_const();
    } else if (choice == 2 && scopes < 3) {
      out << "(push 1)\n";
      ++scopes;
    } else if (choice == 3 && scopes > 0) {
      out << "(check-sat)\n(pop 1)\n";
      --scopes;
    } else if (choice == 4) {
      out << "(check-sat)\n";
    } else {
      // Deep terms only where they cannot push the script far past its size.
      out << "(assert ";
      terms.bool_term(target - out.size() > 1200 ? 1 + static_cast<int>(random.below(3)) : 1);
      out << ")\n";
    }
  }
  out << "(check-sat)\n";
  if (random.below(2) == 0) out << "(exit)\n";
}

// One large script of about target bytes: declarations and assertions as in
// the flat script, with a push / assert / check-sat / pop block now and then.
void write_large(Output& out, Random& random, uint64_t target) {
  Terms terms(random, out);
  out << "(set-logic QF_LIA)\n(set-option :produce-models true)\n";
  declare_some(terms, 16, 8);
  for (uint64_t command = 0; out.size() < target; ++command) {
    if (command % 1000 == 0) out << "; command " << command << "\n";
    const uint64_t choice = random.below(100);
    if (choice < 8) {
      terms.declare_int();
    } else if (choice < 12) {
      terms.declare_bool();
    } else if (choice == 12) {
      out << "(push 1)\n(assert ";
      terms.bool_term(3);
      out << ")\n(check-sat)\n(pop 1)\n";
    } else {
      out << "(assert ";
      terms.bool_term(3);
      out << ")\n";
    }
  }
  out << "(check-sat)\n";
}

// Makes folder dir; one that is there already is an error, since the
// caller writes into a fresh name.
void make_folder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0755) != 0) die("cannot create " + dir + ": " + std::strerror(errno));
}

// prefix, then number with zeros in front up to width digits.
std::string numbered(std::string_view prefix, uint64_t number, size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return std::string(prefix) + digits;
}

// files small scripts, dir/dNNNN/sNNNNNN.smt2, 100 to a folder.
void write_library(const std::string& dir, uint64_t files) {
  Random random;
  const uint64_t folders = std::max<uint64_t>(1, files / 100);
  make_folder(dir);
  for (uint64_t f = 0; f < folders; ++f) make_folder(dir + "/" + numbered("d", f, 4));
  for (uint64_t i = 0; i < files; ++i) {
    const std::string path = dir + "/" + numbered("d", i * folders / files, 4) + "/" + numbered("s", i, 6) + ".smt2";
    Output out(path.c_str());
    write_small(out, random, 1050 + random.below(1951));
    out.close();
  }
}

// files large scripts of megabytes * 10^6 bytes in all, dir/dNNN/bNNNN.smt2,
// 20 to a folder. The sizes are the quantiles of u^6 for u uniform on 0 .. 1,
// scaled to the total above a floor of 1 MB, in shuffled order: most scripts
// are small and a few large ones (about 80 MB for 200 scripts of 2500 MB)
// can make the tail of a parallel run.
void write_large_library(const std::string& dir, uint64_t files, uint64_t megabytes) {
  Random random;
  const uint64_t total = megabytes * 1000000;
  const uint64_t floor_bytes = std::min<uint64_t>(1000000, total / (2 * files));
  std::vector<double> shape(files);
  double sum = 0;
  for (uint64_t i = 0; i < files; ++i) {
    const double u = (static_cast<double>(i) + 0.5) / static_cast<double>(files);
    const double cube = u * u * u;
    shape[i] = cube * cube;
    sum += shape[i];
  }
  std::vector<uint64_t> sizes(files);
  const auto spread = static_cast<double>(total - floor_bytes * files);
  for (uint64_t i = 0; i < files; ++i) sizes[i] = floor_bytes + static_cast<uint64_t>(spread * shape[i] / sum);
  for (uint64_t i = files - 1; i > 0; --i) std::swap(sizes[i], sizes[random.below(i + 1)]);
  const uint64_t folders = (files + 19) / 20;
  make_folder(dir);
  for (uint64_t f = 0; f < folders; ++f) make_folder(dir + "/" + numbered("d", f, 3));
  for (uint64_t i = 0; i < files; ++i) {
    const std::string path = dir + "/" + numbered("d", i / 20, 3) + "/" + numbered("b", i, 4) + ".smt2";
    Random script_random(random.next());
    Output out(path.c_str());
    write_large(out, script_random, sizes[i]);
    out.close();
  }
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

// N tiny commands, in turn an assertion, a check-sat, a push and a pop.
void write_tiny(Output& out, uint64_t commands) {
  out << "(set-logic QF_UF)\n(declare-fun p () Bool)\n";
  static constexpr std::string_view tiny[] = {"(assert p)\n", "(check-sat)\n", "(push 1)\n", "(pop 1)\n"};
  for (uint64_t i = 0; i < commands; ++i) out << tiny[i % 4];
}

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  if (kind == "library" && argc == 4) {
    write_library(argv[2], positive(argv[3]));
    return 0;
  }
  if (kind == "large_library" && (argc == 4 || argc == 5)) {
    write_large_library(argv[2], positive(argv[3]), argc == 5 ? positive(argv[4]) : 2500);
    return 0;
  }
  if (argc != 4) {
    die("usage: gen_scripts flat|flat_bv|deep|deep_not|deep_let|incremental|named|tiny OUT_FILE NUMBER\n"
        "       gen_scripts library OUT_DIR FILES\n"
        "       gen_scripts large_library OUT_DIR FILES [MB]");
  }
  void (*write)(Output&, uint64_t) = nullptr;
  if (kind == "flat") {
    write = write_flat;
  } else if (kind == "flat_bv") {
    write = write_flat_bv;
  } else if (kind == "deep") {
    write = write_deep;
  } else if (kind == "deep_not") {
    write = write_deep_not;
  } else if (kind == "deep_let") {
    write = write_deep_let;
  } else if (kind == "incremental") {
    write = write_incremental;
  } else if (kind == "named") {
    write = write_named;
  } else if (kind == "tiny") {
    write = write_tiny;
  } else {
    die("unknown kind: " + std::string(kind));
  }
  const uint64_t number = positive(argv[3]);
  Output out(argv[2]);
  write(out, number);
  out.close();
  return 0;
}
