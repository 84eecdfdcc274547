#pragma once
// The client's handling of the server's lines, tried in-process: the client connected to
// a scripted peer (which sees what the client sends and can have further lines waiting
// for the handlers that read them), a working folder of its own, the program's clock set
// by the test, and a player "Anna" (id 0) on level 1.
#include <string>
#include <vector>

#include "tests/client/client_fixture.h"
#include "tests/client/scripted_peer.h"
#include "tests/common/temp_dir.h"

class DispatchTest : public ClientTest {
 protected:
  static constexpr int64_t T0 = 1000000;

  DispatchTest();

  // Hands one line to the dispatcher; its answer.
  bool line(const std::string& text);
  // Everything the client sent, waiting briefly for the last of it.
  std::vector<std::string> sent();
  // The messages shown since the last call.
  std::vector<std::string> shown();

  TempDir folder_{true};
  ScriptedPeer peer_;

 private:
  size_t messages_seen_ = 0;
};

// A batch line as the server builds it: the lines joined by 0x05, compressed, after '*'.
std::string batch_of(const std::vector<std::string>& lines);
// Has the peer send a file as the transfer of `name` would bring it ("FILE" header with the
// content's checksum, or a wrong one, then the compressed chunks and the end mark), before
// the client asks for the chunks: they wait in the client's socket.
void send_file_ahead(ScriptedPeer& peer, const std::string& name, const std::string& content, bool good_checksum = true);
