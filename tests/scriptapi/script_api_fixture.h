#pragma once
// A script state with the interface open. The tests set the server's tables up from C++
// and look at them through scripts written in the dialect; the tables and configurations
// are put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/common/saved_globals.h"
#include "tests/script_runner.h"

class ScriptApi : public ::testing::Test {
 protected:
  void SetUp() override { EXPECT_EQ(1, drel_script_api_open(script.L)); }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }
  // Whether `text` holds `part`, for error messages that the run time extends.
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  SavedGlobals saved;
  ScriptRunner script;
};
