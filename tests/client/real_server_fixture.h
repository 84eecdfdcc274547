#pragma once
// The client against the real drelsv in a copy of the run folder (the client's folder is
// the same copy): the character Anna of tester1, the client's settings to log in as her
// with "-s", and script steps that wait for what the server logged or the client said.
#include <signal.h>

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

inline const char* const TESTER = "tester1";
inline const char* const TESTER_PW = "tester1-pw";

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits until the file holds `text` (a server the harness did not start, which it cannot
// watch end); false after the timeout.
inline bool wait_for_text(const std::string& file, const std::string& text, int timeout_ms = 20000) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    if (contains(slurp(file), text)) return true;
    platform::sleep_ms(20);
  }
  return false;
}

class RealServer : public ClientTest {
 protected:
  RealServer() {
    point_client_at(server_.port());
    server_.port_changed = [this](int port) { point_client_at(port); };
  }

  // client.cfg and the server list name this port; "-s" logs in as tester1's Anna.
  void point_client_at(int port) {
    point_at_port(port);
    set_client_setting(server_.dir(), "account", TESTER);
    set_client_setting(server_.dir(), "passwd", TESTER_PW);
    set_client_setting(server_.dir(), "name", "Anna");
  }
  // client.cfg and the server list name this port, the rest of client.cfg as it was.
  void point_at_port(int port) {
    const std::string p = std::to_string(port);
    set_client_setting(server_.dir(), "server", "127.0.0.1");
    set_client_setting(server_.dir(), "port", p);
    set_client_setting(server_.dir(), "server_idx", "0");
    spit(server_.path("dat/serverlist.txt"), "Test:127.0.0.1:" + p + "\n");
  }

  // Makes the character Anna for tester1 through the test client, who then leaves.
  void create_anna() {
    TestClient maker;
    ASSERT_EQ("C0", maker.log_in(server_.port(), LoginWords::creating(TESTER, TESTER_PW, "Anna", 0, 0, 0x200, 'M')))
        << server_.log();
    StartOfGame start;
    ASSERT_TRUE(maker.read_start_of_game(start));
    maker.send("q");
    ASSERT_TRUE(server_.wait_for_log("Anna (id=0")) << server_.log();
    ASSERT_TRUE(server_.wait_for_log("quit/removed")) << server_.log();
  }

  // Anna made on a server that is then stopped (its log gone), for a test that starts a
  // server of another kind.
  void create_anna_offline() {
    ASSERT_TRUE(server_.start_listening()) << server_.log();
    create_anna();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, server_.stop(SIGTERM));
    server_.remove_file("sv_log.txt");
  }

  // A script step that waits until the server's log holds `text` (read every 50 polls).
  ScriptedInput::Condition when_server_logged(const std::string& text) {
    return [this, text, polls = 0]() mutable { return ++polls % 50 == 0 && contains(server_.log(), text); };
  }
  ScriptedInput::Condition when_told(const std::string& text) {
    return [this, text] { return display_.said(text); };
  }
  // Anna is in play as the client sees it: the server's word that she joined can come
  // before the client has read its answer, and a close or a stop while it logs in ends it
  // there instead.
  ScriptedInput::Condition when_anna_plays() {
    return [this, joined = when_server_logged("Anna has joined the game")]() mutable {
      const auto& said = display_.messages;
      return joined() && std::any_of(said.begin(), said.end(), [](const std::string& m) { return m.rfind("Entering ", 0) == 0; });
    };
  }

  ServerHarness server_;
};
