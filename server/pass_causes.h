#pragma once
// What a pass of the main loop spent its time on, kept while the pass times are reported
// (DREL_PASS_TIMES set): the loop and the larger jobs it calls each time their part with a
// PassSection, and a pass that ran long is logged with the parts that took most of it.
// A section's time leaves out the sections opened inside it. Costs nothing while off.
#include <string>

class PassSection {
 public:
  // `what` names the part (a fixed text); `detail` says more of it ("T /tf" of a line).
  explicit PassSection(const char* what, const std::string& detail = std::string());
  ~PassSection();
  PassSection(const PassSection&) = delete;
  PassSection& operator=(const PassSection&) = delete;

 private:
  bool on_;
};

// Switches the record on or off for the passes to come.
void record_pass_causes(bool on);
// A pass begins: the record of the last one is forgotten.
void begin_pass_causes();
// The parts of the pass so far that took longest, longest first, with their wall time:
// "monster tick 8.210 ms, line 'T /tf' 1.002 ms"; "" when nothing was recorded.
std::string pass_causes_summary();
