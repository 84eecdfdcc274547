#pragma once
// The base of the client's tests: a recording display and scripted input installed in
// place of the real ones, the common library's globals and the client's own put back
// afterwards, the clock and the connection left as they were found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client.h"
#include "tests/client/recording_display.h"
#include "tests/client/scripted_input.h"
#include "tests/common/saved_globals.h"

// Every global of the client set to what a program starts with.
void reset_client_globals();

class ClientTest : public ::testing::Test {
 protected:
  ClientTest();
  ~ClientTest() override;

  // Runs the program as if started as `<folder>/drel <args...>`.
  int run_client(const std::string& folder, const std::vector<std::string>& args);
  // Presses the window's close button from the script once `when` holds.
  void close_when(ScriptedInput::Condition when);

  SavedGlobals saved_;
  RecordingDisplay display_;
  ScriptedInput input_;
};

// A client.cfg setting (appended: a later line wins when the file is read).
void set_client_setting(const std::string& folder, const std::string& key, const std::string& value);
