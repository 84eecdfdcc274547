#include "tests/client/dispatch_fixture.h"

#include "client/client.h"
#include "client/dispatcher.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/program.h"
#include "common/strings.h"
#include "platform/clock.h"

DispatchTest::DispatchTest() {
  program_kind = PROGRAM_CLIENT;
  platform::set_fake_clock(T0);
  // The loop's timers start now: the handlers that hold the loop up send its keep-alive
  // only once three seconds have passed.
  client.timers.restart(T0);
  client_config.set_file_name(folder_.file("client.cfg"));
  EXPECT_EQ(0, net.skcConnect("127.0.0.1", peer_.port()));
  EXPECT_TRUE(peer_.accept());
  me.id = 0;
  me.name = "Anna";
  set_explorer("Anna");
  me.map_level = 1;
  me.hp = 10;
  // A new connection's player, as an earlier test's entry or stats may have left them: the
  // first entry's help comes to one who has not played yet.
  me.xp = 0;
  in_game = false;
  level_ready = false;
}

bool DispatchTest::line(const std::string& text) { return process_pkt(text); }

std::vector<std::string> DispatchTest::sent() {
  std::vector<std::string> out;
  std::string l;
  while (peer_.receive(l, 200)) out.push_back(l);
  return out;
}

std::vector<std::string> DispatchTest::shown() {
  std::vector<std::string> out(display_.messages.begin() + static_cast<std::ptrdiff_t>(messages_seen_),
                               display_.messages.end());
  messages_seen_ = display_.messages.size();
  return out;
}

std::string batch_of(const std::vector<std::string>& lines) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\x05';
    joined += lines[i];
  }
  return std::string("*").append(deflate(joined));
}

void send_file_ahead(ScriptedPeer& peer, const std::string& name, const std::string& content, bool good_checksum) {
  const uint32_t crc = crc32_bzip2(content.data(), content.size()) ^ (good_checksum ? 0u : 1u);
  peer.send(sprintf_to_string("FILE %s %x 1", name.c_str(), crc));
  for (size_t at = 0; at < content.size(); at += FILE_CHUNK_SIZE) peer.send(deflate(content.substr(at, FILE_CHUNK_SIZE)));
  peer.send(END_OF_FILE_MARK);
}
