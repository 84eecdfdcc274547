#pragma once
// The trace switch as the program's own configuration sets it. Kept out of the log: the
// configuration writes its own failures to the log, so the log cannot depend on it.
class Config;

// Switches trace_on from the program's own configuration: on when its key "trace" is
// true and "trace_password" equals the expected password. The expected password is the
// same configuration's "trace_expected_password", "kvox" when that key is absent or
// empty. Returns the new trace_on.
bool load_trace_flags(const Config& config);
