#pragma once
// The test server (`server_id` "A"): some commands work only there, some never, and some
// ask no certificate there.
#include "common/config.h"

inline bool on_test_server() { return server_config.get("server_id") == "A"; }
