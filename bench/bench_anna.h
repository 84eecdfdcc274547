#pragma once
// What the client's benches against the real drelsv share: the character Anna of tester1,
// made by the tests' client, and the client's settings to log in as her.
#include "client/login.h"
#include "client/program_state.h"
#include "client/ui.h"
#include "common/config.h"
#include "tests/server/test_client.h"

inline constexpr const char* BENCH_ACCOUNT = "tester1";
inline constexpr const char* BENCH_PASSWORD = "tester1-pw";

// Makes Anna on the server at the port; she asks to leave at once. False when the server
// refused her or she did not enter.
inline bool make_anna(int port) {
  TestClient maker;
  if (maker.log_in(port, LoginWords::creating(BENCH_ACCOUNT, BENCH_PASSWORD, "Anna", 0, 0, 0x200, 'M')) != "C0")
    return false;
  StartOfGame start;
  if (!maker.read_start_of_game(start)) return false;
  maker.send("q");
  return true;
}

// Sets the client up to log in as Anna at the port with this display and keyboard; the
// request for connect().
inline LoginRequest log_in_as_anna(int port, DisplayOps* display, Keyboard* keys) {
  client_config.set("server", "127.0.0.1");
  client_config.set("port", port);
  client_config.set("name", "Anna");
  account_password = BENCH_PASSWORD;
  machine_id = "BE7C4";
  install_ui(display, keys, nullptr);
  LoginRequest request;
  request.account = BENCH_ACCOUNT;
  request.program_name = "drel";
  return request;
}
