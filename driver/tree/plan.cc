#include "driver/tree/plan.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

namespace scrambler {

std::string tree_layout::under(std::string_view folder, std::string_view rel) {
  std::string path;
  path.reserve(folder.size() + rel.size() + 1);
  path = folder;
  if (!rel.empty()) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += rel;
  }
  return path;
}

namespace {

constexpr std::string_view scratch_prefix = ".scrambler-tree.";

// Whether `out`, a path under DST_DIR, is a name the run keeps for its own
// files: its scratch files anywhere, and its log, lock and record of
// options at the top.
bool kept_for_the_run(std::string_view out) {
  size_t slash = out.rfind('/');
  if (out.substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with(scratch_prefix)) return true;
  if (slash != std::string_view::npos) return false;
  return out == "scrambler-tree.log" || out == "scrambler-tree.options" ||
         (out.starts_with("scrambler-tree.shard-") && out.ends_with(".log"));
}

}  // namespace

std::string tree_layout::scratch(std::string_view stem, uint64_t serial, std::string_view kind) const {
  std::string name(scratch_prefix);
  name += std::to_string(pid);
  name += '.';
  name += std::to_string(serial);
  name += '.';
  name += kind;
  name += '.';
  name += host;
  if (!part.empty()) {
    name += '.';
    name += part;
  }
  name += ".tmp";
  return under(destination, under(folder_of(stem), name));
}

namespace {

// A scratch name without its ".tmp" (and the ".tmp" after it of a map being
// written); nullopt for another name.
std::optional<std::string_view> without_tmp(std::string_view name) {
  if (name.ends_with(".tmp.tmp")) return name.substr(0, name.size() - 8);
  if (name.ends_with(".tmp")) return name.substr(0, name.size() - 4);
  return std::nullopt;
}

// "part-K-of-N", K and N decimal numbers.
bool is_part(std::string_view text) {
  if (!text.starts_with("part-")) return false;
  text.remove_prefix(5);
  size_t of = text.find("-of-");
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return of != std::string_view::npos && digits(text.substr(0, of)) && digits(text.substr(of + 4));
}

}  // namespace

bool tree_layout::scratch_of_part(std::string_view name) const {
  std::optional<std::string_view> rest = without_tmp(name);
  return !part.empty() && name.starts_with(scratch_prefix) && rest && rest->ends_with(part) &&
         rest->size() > part.size() && (*rest)[rest->size() - part.size() - 1] == '.';
}

pid_t tree_layout::scratch_owner(std::string_view name) const {
  if (!name.starts_with(scratch_prefix)) return 0;
  name.remove_prefix(scratch_prefix.size());
  int64_t owner = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), owner);
  if (error != std::errc() || end == name.data() || *end != '.' || owner <= 0) return 0;
  name.remove_prefix(static_cast<size_t>(end - name.data()) + 1);
  // SERIAL.KIND.HOST.tmp, maybe with another .tmp after it (a map being
  // written).
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return 0;
  name.remove_prefix(dot + 1);
  dot = name.find('.');
  if (dot == std::string_view::npos) return 0;
  name.remove_prefix(dot + 1);
  if (!name.starts_with(host) || name.size() == host.size() || name[host.size()] != '.') return 0;
  name.remove_prefix(host.size());
  std::optional<std::string_view> rest = without_tmp(name);
  if (!rest || (!rest->empty() && !((*rest)[0] == '.' && is_part(rest->substr(1))))) return 0;
  return static_cast<pid_t>(owner);
}

std::string_view folder_of(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view base_of(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

uint32_t shard_of(std::string_view stem, uint32_t shards) {
  uint64_t hash = 0xcbf29ce484222325;
  for (char c : stem) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  // FNV-1a's low bits follow the last bytes closely (names numbered in
  // order would fall into the parts in turn, or into a few): the
  // finalizer of MurmurHash3 spreads every bit over all of them.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccd;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53;
  hash ^= hash >> 33;
  return static_cast<uint32_t>(hash % shards) + 1;
}

namespace {

// Lookups by string_view in a set of strings.
struct text_hash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

}  // namespace

tree_plan make_plan(std::vector<found_script> found, const output_tree& present, const tree_layout& layout,
                    const plan_options& options,
                    const std::function<std::optional<int64_t>(std::string_view stem)>& core_time) {
  std::vector<uint32_t> order(found.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return found[a].rel < found[b].rel; });
  // The folders of the tree: those that hold a script, and those above them.
  std::unordered_set<std::string, text_hash, std::equal_to<>> folders;
  for (const found_script& s : found) {
    if (!s.not_run.empty()) continue;
    for (std::string_view f = folder_of(s.rel); !f.empty() && folders.find(f) == folders.end(); f = folder_of(f)) {
      folders.emplace(f);
    }
  }
  tree_plan plan;
  plan.files.reserve(found.size());
  for (uint32_t i : order) {
    found_script& s = found[i];
    std::string_view stem = std::string_view(s.rel).substr(0, s.stem_length);
    if (options.shards != 0 && shard_of(stem, options.shards) != options.shard) continue;
    tree_file f;
    f.rel = std::move(s.rel);
    f.stem_length = s.stem_length;
    f.kind = s.kind;
    f.size = s.size;
    f.changed = s.changed;
    if (!s.not_run.empty()) {
      f.state = file_state::not_run;
      f.why = "not run: " + s.not_run;
    }
    plan.files.push_back(std::move(f));
  }
  // The first script in byte order keeps an output name; every script of
  // the shard claims its output's name against the stale ones. The files
  // stay where they are from here on, so views of their paths hold.
  std::unordered_map<std::string_view, uint32_t> owner;
  owner.reserve(plan.files.size());
  plan.stems.reserve(plan.files.size());
  std::string out;
  for (uint32_t k = 0; k < plan.files.size(); ++k) {
    tree_file& f = plan.files[k];
    std::string_view stem = f.stem();
    plan.stems.insert(stem);
    if (f.state != file_state::queued) continue;
    out.assign(stem);
    out += layout.ext;
    if (layout.unfold && (stem.empty() || stem.back() == '/')) {
      f.state = file_state::not_run;
      f.why = "not run: its name gives no name for its folder of queries";
    } else if (auto at = owner.find(stem); at != owner.end()) {
      f.state = file_state::not_run;
      f.why = "not run: its output " + out + " is that of " + plan.files[at->second].rel;
    } else if (folders.find(std::string_view(out)) != folders.end()) {
      f.state = file_state::not_run;
      f.why = "not run: its output " + out + " would be a folder of the tree";
    } else if (kept_for_the_run(out)) {
      f.state = file_state::not_run;
      f.why = "not run: its output " + out + " would be a file of the run's own";
    } else {
      owner.emplace(stem, k);
    }
  }
  // With --unfold an output is its stem, and may be another's map: the
  // first in byte order keeps the name.
  if (layout.maps && layout.unfold) {
    for (uint32_t k = 0; k < plan.files.size(); ++k) {
      tree_file& f = plan.files[k];
      if (f.state != file_state::queued) continue;
      std::string map = tree_layout::map_rel(f.stem());
      auto at = owner.find(map);
      if (at == owner.end() || plan.files[at->second].state != file_state::queued) continue;
      tree_file& other = plan.files[at->second];
      if (at->second < k) {
        f.state = file_state::not_run;
        f.why = "not run: its map " + map + " is the output of " + other.rel;
      } else {
        other.state = file_state::not_run;
        other.why = "not run: its output " + map + " is the map of " + f.rel;
      }
    }
  }
  for (uint32_t i = 0; i < plan.files.size(); ++i) {
    tree_file& f = plan.files[i];
    if (f.state != file_state::queued) continue;
    std::optional<int64_t> core;
    if (!layout.cores.empty()) {
      core = core_time(f.stem());
      if (core) {
        f.cut = true;
      } else if (!options.core_missing_keep) {
        f.state = file_state::not_run;
        f.no_core = true;
        f.why = "no core: there is no names file " + layout.core(f.stem());
        continue;
      }
    }
    if (!options.force && (!present.files.empty() || !present.folders.empty())) {
      out.assign(f.stem());
      out += layout.ext;
      const auto& outputs = layout.unfold ? present.folders : present.files;
      auto newer = [&](int64_t made) {
        return made > f.changed && made > options.options_recorded && (!core || made > *core);
      };
      auto at = outputs.find(out);
      bool up_to_date = at != outputs.end() && newer(at->second);
      if (up_to_date && layout.maps) {
        auto map = present.files.find(tree_layout::map_rel(f.stem()));
        up_to_date = map != present.files.end() && newer(map->second);
      }
      if (up_to_date) {
        f.state = file_state::up_to_date;
        continue;
      }
    }
    plan.to_run.push_back(i);
  }
  make_batches(plan, options.jobs);
  return plan;
}

void make_batches(tree_plan& plan, int jobs) {
  // A compressed script costs its decompressor too, and is some times
  // larger than it is on disk.
  auto cost = [&](uint32_t i) {
    const tree_file& f = plan.files[i];
    return (f.kind == compression::none ? f.size : 5 * f.size) + 512;
  };
  uint64_t total = 0;
  for (uint32_t i : plan.to_run) total += cost(i);
  uint64_t budget = std::max<uint64_t>(1, total / (4 * static_cast<uint64_t>(std::max(jobs, 1))));
  constexpr uint32_t most = 256;
  std::vector<std::pair<uint64_t, std::pair<uint32_t, uint32_t>>> sized;
  uint32_t begin = 0;
  uint64_t bytes = 0;
  auto n = static_cast<uint32_t>(plan.to_run.size());
  for (uint32_t k = 0; k < n; ++k) {
    uint64_t c = cost(plan.to_run[k]);
    if (k > begin && (k - begin == most || bytes + c > budget)) {
      sized.push_back({bytes, {begin, k}});
      begin = k;
      bytes = 0;
    }
    bytes += c;
  }
  if (n > begin) sized.push_back({bytes, {begin, n}});
  std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  plan.batches.clear();
  for (const auto& s : sized) plan.batches.push_back(s.second);
}

std::vector<stale_output> stale_outputs(const output_tree& present, const tree_plan& plan, const tree_layout& layout,
                                        uint32_t shard, uint32_t shards) {
  std::vector<stale_output> stale;
  // `rel` is stale unless it is what the run writes for its stem: `mine`.
  auto consider = [&](const std::string& rel, std::string_view stem, bool mine) {
    if (shards != 0 && shard_of(stem, shards) != shard) return;
    bool there = plan.stems.contains(stem);
    if (there && mine) return;
    stale.push_back({rel, there});
  };
  if (layout.unfold) {
    for (const auto& [rel, time] : present.query_folders) consider(rel, rel, true);
  }
  for (const auto& [rel, time] : present.files) {
    std::string_view r = rel;
    std::string_view folder = folder_of(r);
    if (layout.unfold && !folder.empty() && is_query_file_of(base_of(r), base_of(folder)) &&
        present.query_folders.contains(std::string(folder))) {
      continue;  // judged with its folder
    }
    for (std::string_view ending : {".pl", ".smt2", ".map"}) {
      if (!r.ends_with(ending) || r.size() == ending.size()) continue;
      bool mine = ending == ".map" ? layout.maps : !layout.unfold && ending == layout.ext;
      consider(rel, r.substr(0, r.size() - ending.size()), mine);
      break;
    }
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

}  // namespace scrambler
