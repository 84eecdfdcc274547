#include "server/pass_causes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "common/strings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The parts a long pass is reported by, and the least time a part must take to be named.
constexpr size_t PARTS_NAMED = 3;
constexpr int64_t LEAST_NAMED_US = 200;
// A detail is cut to this many characters (a line's first words, never a whole chat line).
constexpr size_t DETAIL_CHARS = 24;

struct Part {
  std::string name;
  int64_t us = 0;
};

struct Open {
  Clock::time_point start;
  int64_t inner_us = 0;  // the time of the sections opened inside it
  std::string name;
};

bool on = false;
std::vector<Part> parts;
std::vector<Open> open_sections;

void add_time(const std::string& name, int64_t us) {
  for (Part& p : parts)
    if (p.name == name) {
      p.us += us;
      return;
    }
  parts.push_back({name, us});
}

}  // namespace

PassSection::PassSection(const char* what, const std::string& detail) : on_(on) {
  if (!on_) return;
  std::string name = what;
  if (!detail.empty()) name += " '" + detail.substr(0, DETAIL_CHARS) + "'";
  open_sections.push_back({Clock::now(), 0, std::move(name)});
}

PassSection::~PassSection() {
  if (!on_ || open_sections.empty()) return;
  Open section = std::move(open_sections.back());
  open_sections.pop_back();
  const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - section.start).count();
  add_time(section.name, std::max<int64_t>(0, us - section.inner_us));
  if (!open_sections.empty()) open_sections.back().inner_us += us;
}

void record_pass_causes(bool want) { on = want; }

void begin_pass_causes() {
  parts.clear();
  open_sections.clear();
}

std::string pass_causes_summary() {
  std::vector<Part> longest = parts;
  std::sort(longest.begin(), longest.end(), [](const Part& a, const Part& b) { return a.us > b.us; });
  std::string out;
  for (size_t i = 0; i < longest.size() && i < PARTS_NAMED && longest[i].us >= LEAST_NAMED_US; ++i) {
    if (!out.empty()) out += ", ";
    append_format(out, "%s %lld.%03lld ms", longest[i].name.c_str(), static_cast<long long>(longest[i].us / 1000),
                  static_cast<long long>(longest[i].us % 1000));
  }
  return out;
}
