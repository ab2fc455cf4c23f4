#include "driver/unscramble/unscramble.h"

#include <algorithm>
#include <array>

namespace scrambler {

namespace {

// The bytes of a simple symbol, and the characters z3 and cvc5 add in the
// names they make from one (they are simple-symbol characters too).
constexpr std::array<bool, 256> simple_table() {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (char c : std::string_view("~!@$%^&*_-+=<>.?/")) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr std::array<bool, 256> simple = simple_table();

bool is_simple(char c) { return simple[static_cast<unsigned char>(c)]; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// `prefix`, the original's text and `suffix` as one symbol: between bars
// when the original is between bars.
std::string around(std::string_view prefix, const std::string& original, std::string_view suffix) {
  if (original.size() >= 2 && original.front() == '|' && original.back() == '|') {
    std::string text = "|";
    text += prefix;
    text.append(original, 1, original.size() - 2);
    text += suffix;
    text += '|';
    return text;
  }
  std::string text(prefix);
  text += original;
  text += suffix;
  return text;
}

}  // namespace

std::string read_name_map(std::string_view text, name_map& names) {
  size_t line = 1;
  size_t at = 0;
  while (at < text.size()) {
    size_t tab = text.find('\t', at);
    size_t newline = text.find('\n', at);
    if (tab == std::string_view::npos || (newline != std::string_view::npos && newline < tab)) {
      return "line " + std::to_string(line) + " has no tab between a generated name and its original";
    }
    std::string generated(text.substr(at, tab - at));
    at = tab + 1;
    size_t end = at;
    if (at < text.size() && text[at] == '|') {
      end = text.find('|', at + 1);
      if (end == std::string_view::npos) return "line " + std::to_string(line) + ": a | is not closed";
      ++end;
    }
    end = text.find('\n', end);
    if (end == std::string_view::npos) return "line " + std::to_string(line) + " does not end with a line feed";
    std::string_view original = text.substr(at, end - at);
    for (char c : original) line += c == '\n';
    ++line;
    names[generated] = std::string(original);
    at = end + 1;
  }
  return {};
}

void unscrambler::symbol(std::string_view token, std::string& out) const {
  if (auto hit = names_.find(token); hit != names_.end()) {
    out += hit->second;
    return;
  }
  // is-D: the tester of constructor D.
  if (token.starts_with("is-")) {
    if (auto hit = names_.find(token.substr(3)); hit != names_.end()) {
      const std::string& c = hit->second;
      if (c.front() == '|') {
        out += "(_ is " + c + ")";
      } else {
        out += "is-" + c;
      }
      return;
    }
  }
  // D!val!N: z3's N-th element of sort D.
  if (size_t val = token.find("!val!"); val != std::string_view::npos && all_digits(token.substr(val + 5))) {
    if (auto hit = names_.find(token.substr(0, val)); hit != names_.end()) {
      out += around("", hit->second, token.substr(val));
      return;
    }
  }
  // @D_N: cvc5's N-th element of sort D.
  if (token.starts_with("@")) {
    if (size_t underscore = token.rfind('_');
        underscore != std::string_view::npos && underscore > 1 && all_digits(token.substr(underscore + 1))) {
      if (auto hit = names_.find(token.substr(1, underscore - 1)); hit != names_.end()) {
        out += around("@", hit->second, token.substr(underscore));
        return;
      }
    }
  }
  out += token;
}

void unscrambler::write_out(std::string& out, bool at_end) {
  std::string_view text = pending_;
  size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    size_t end;
    if (c == '"') {
      // A string; "" inside it is one double quote.
      end = at + 1;
      for (;;) {
        end = text.find('"', end);
        if (end == std::string_view::npos || (end + 1 == text.size() && !at_end)) {
          end = std::string_view::npos;
          break;
        }
        if (end + 1 < text.size() && text[end + 1] == '"') {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      if (end == std::string_view::npos) {
        if (!at_end) break;
        end = text.size();
      }
      out.append(text.substr(at, end - at));
    } else if (c == ';') {
      end = text.find('\n', at);
      if (end == std::string_view::npos) {
        if (!at_end) break;
        end = text.size();
      }
      out.append(text.substr(at, end - at));
    } else if (c == '|') {
      end = text.find('|', at + 1);
      if (end == std::string_view::npos) {
        if (!at_end) break;
        out.append(text.substr(at));
        end = text.size();
      } else {
        ++end;
        std::string_view token = text.substr(at, end - at);
        auto hit = names_.find(token.substr(1, token.size() - 2));
        if (hit == names_.end()) hit = names_.find(token);
        out.append(hit != names_.end() ? std::string_view(hit->second) : token);
      }
    } else if (is_simple(c)) {
      end = at + 1;
      while (end < text.size() && is_simple(text[end])) ++end;
      if (end == text.size() && !at_end) break;
      symbol(text.substr(at, end - at), out);
    } else {
      out += c;
      end = at + 1;
    }
    at = end;
  }
  pending_.erase(0, at);
}

void unscrambler::take(std::string_view bytes, std::string& out) {
  pending_.append(bytes);
  write_out(out, false);
}

void unscrambler::finish(std::string& out) { write_out(out, true); }

}  // namespace scrambler
