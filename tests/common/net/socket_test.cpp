/*
 * Exercises the server's Socket over real loopback connections: taking or refusing peers,
 * rebuilding frames from the byte stream, staying in step after damage, and keeping order when
 * output is queued, backlogged or held. Peers that must send exact bytes or misbehave are raw
 * descriptors, while further Sockets act as ordinary clients. A connection has to be made first
 * and then taken into a slot before that slot can carry messages. The results of receive and
 * get_message tell the outcomes apart: 1 for a frame read, 0 for a framing error, -1 for nothing
 * complete yet, -3 for a peer that closed.
 */
#include <gtest/gtest.h>

#include "common/id_pool.h"
#include "common/net/accept.h"
#include "common/net/transfer.h"
#include "net_fixture.h"

namespace {

using nettest::NetTest;
using nettest::read_exactly;
using nettest::write_all;

// The literal is split after \x01 because a hex escape would swallow the digits that follow it.
// The eight bytes are the start byte, the length 0001, \x02, one payload byte and \x04.
const std::string ACK_FRAME("\x01" "0001\x02\x06\x04", 8);
const std::string NAK_FRAME("\x01" "0001\x02\x15\x04", 8);

class SocketTest : public NetTest {};

TEST_F(SocketTest, AcceptsIntoFreeSlotsWithAckAndRefusesTheSixthWithNak) {
  IdPool slots(0, 5);
  std::string ip;
  // With nobody waiting the call returns 1, and the accept below must not use up an id: the first
  // real peer still gets slot 0.
  EXPECT_EQ(server.getconnection(0, ip), 1) << "nothing pending";
  EXPECT_EQ(accept_player_connection(server, slots, false, ip), -1);

  int clients[5];
  for (int i = 0; i < 5; ++i) {
    clients[i] = raw_connect();
    platform::wait_readable(server.listen_sock, 2000);
    EXPECT_EQ(accept_player_connection(server, slots, false, ip), i);
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_EQ(read_exactly(clients[i], 8), ACK_FRAME);
    EXPECT_TRUE(slots.is_used(i));
  }
  int sixth = raw_connect();
  platform::wait_readable(server.listen_sock, 2000);
  EXPECT_EQ(accept_player_connection(server, slots, false, ip), -1);
  // Asks for far more than the 8 bytes expected, so anything sent after the NAK would show in the
  // comparison.
  EXPECT_EQ(read_exactly(sixth, 100), NAK_FRAME) << "exactly the NAK frame, then the end";

  // A released slot takes the next connection.
  server.close_connection(3);
  // The pool is local to this test and close_connection is not given it, so the id has to be
  // released separately before slot 3 can be handed out again.
  slots.release(3);
  int again = raw_connect();
  platform::wait_readable(server.listen_sock, 2000);
  EXPECT_EQ(accept_player_connection(server, slots, false, ip), 3);
  EXPECT_EQ(read_exactly(again, 8), ACK_FRAME);
}

TEST_F(SocketTest, SinglePlayerAcceptsOnlySlotZero) {
  IdPool slots(0, 5);
  std::string ip;
  int first = raw_connect();
  platform::wait_readable(server.listen_sock, 2000);
  EXPECT_EQ(accept_player_connection(server, slots, true, ip), 0);
  EXPECT_EQ(read_exactly(first, 8), ACK_FRAME);
  int second = raw_connect();
  platform::wait_readable(server.listen_sock, 2000);
  // Ids 1 to 4 are still free here; the single-player flag alone causes the refusal.
  EXPECT_EQ(accept_player_connection(server, slots, true, ip), -1);
  EXPECT_EQ(read_exactly(second, 100), NAK_FRAME);
}

TEST_F(SocketTest, ClientConnectsAndReadsTheAcknowledgement) {
  Socket client(0);
  EXPECT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(0);
  server.sndAck(0);
  EXPECT_EQ(client.getAck(), 0);

  Socket refused(0);
  // Connecting succeeds even for a peer that will be refused, because the system completes the
  // handshake while the connection waits at the listener. The refusal shows later, when getAck
  // returns 1.
  EXPECT_EQ(refused.skcConnect("localhost", port), 0);
  std::string ip;
  platform::wait_readable(server.listen_sock, 2000);
  EXPECT_EQ(server.getconnection(-1, ip), -1);
  EXPECT_EQ(refused.getAck(), 1);

  Socket nowhere(0);
  // Port 1 on the loopback address has no listener.
  EXPECT_EQ(nowhere.skcConnect("127.0.0.1", 1), -4);
}

TEST_F(SocketTest, FrameDeliveredOneByteAtATime) {
  int fd = raw_connect();
  accept_into(0);
  std::string frame = frame_of(server, "M one byte at a time");
  std::string out;
  int calls = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    write_all(fd, frame.substr(i, 1));
    // Without this wait get_message could run before the byte has arrived, and the last byte's
    // call would then return -1 instead of 1.
    ASSERT_TRUE(platform::wait_readable(server.sock[0], 2000));
    int r = server.get_message(0, out);
    ++calls;
    if (i + 1 < frame.size()) {
      ASSERT_EQ(r, -1) << "byte " << i;
    } else {
      ASSERT_EQ(r, 1);
    }
  }
  EXPECT_EQ(out, "M one byte at a time");
  EXPECT_EQ(static_cast<size_t>(calls), frame.size());
}

TEST_F(SocketTest, TwoFramesInOneReadAreReturnedOneByOne) {
  int fd = raw_connect();
  accept_into(1);
  write_all(fd, frame_of(server, "M first") + frame_of(server, "M second"));
  std::string out;
  ASSERT_EQ(receive(1, out), 1);
  EXPECT_EQ(out, "M first");
  // The second message comes from a single call, with nothing more written by the peer: reading
  // the first frame must not lose the bytes behind it.
  ASSERT_EQ(server.get_message(1, out), 1);
  EXPECT_EQ(out, "M second");
  EXPECT_EQ(server.get_message(1, out), -1);
}

TEST_F(SocketTest, FramingErrorsAndDamageAreSurvived) {
  int fd = raw_connect();
  accept_into(2);
  std::string good = "M still in step";
  std::string body = server.scramble("M damaged", 0);
  // A body starts with seven key digits, so index 9 lies in the scrambled text. The frame is built
  // around the changed body and stays well formed; only the checksum fails.
  body[9] = static_cast<char>(body[9] ^ 0x20);
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"bad SOH", std::string("Z0005\x02hello\x04", 12), 0},
      {"bad STX", std::string("\x01" "0005Zhello\x04", 12), 0},
      {"bad EOT", std::string("\x01" "0005\x02helloZ", 12), 0},
      {"damaged body", build_frame(body), 1},
  };
  for (const Case& c : cases) {
    write_all(fd, c.bytes);
    std::string out = "unchanged";
    ASSERT_EQ(receive(2, out), c.result) << c.what;
    // The frame itself was sound, so the result is still 1, but the refused body yields an empty
    // message. Callers must expect an empty text along with a 1.
    if (c.result == 1) {
      EXPECT_EQ(out, "") << c.what;
    }
    // A good frame straight after each bad one shows that leftovers, such as the "hello\x04"
    // behind a bad header, are not taken for part of the next frame.
    write_all(fd, frame_of(server, good));
    ASSERT_EQ(receive(2, out), 1) << c.what;
    EXPECT_EQ(out, good) << c.what;
  }
  std::string log = log_text();
  // A bad header is logged by itself, six bytes without the body; a bad end byte is logged with
  // the body it follows.
  EXPECT_NE(log.find("message packing error on skt 2, entire msg was [Z0005\\x02]"), std::string::npos);
  EXPECT_NE(log.find("message packing error on skt 2, entire msg was [helloZ]"), std::string::npos);
  EXPECT_NE(log.find("bad checksum on packet ["), std::string::npos);
}

TEST_F(SocketTest, PeerCloseAndBadSlots) {
  int fd = raw_connect();
  accept_into(4);
  std::string out;
  // Slots run from 0 to 4, so 5 and -1 are the nearest values outside on either side.
  EXPECT_EQ(server.sckActuallySend(5, "M x", false), -1);
  EXPECT_EQ(server.sckActuallySend(-1, "M x", false), -1);
  EXPECT_EQ(server.get_message(4, out), -1);
  platform::close_socket(fd);
  // The closed descriptor is dropped from the list, since the system may give its number to
  // another socket.
  raw.clear();
  EXPECT_EQ(receive(4, out), -3);
}

TEST_F(SocketTest, ClientSendsOnConnectionZeroWhateverTheId) {
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(3);
  // The client passes 4 and the server reads the message from slot 3: the slot number is the
  // server's own and means nothing to the client's single connection.
  EXPECT_EQ(client.sckActuallySend(4, "M to zero", false), 0);
  EXPECT_EQ(client.sckSend("M %d and %s", 42, "text"), 0);
  std::string out;
  ASSERT_EQ(receive(3, out), 1);
  EXPECT_EQ(out, "M to zero");
  ASSERT_EQ(receive(3, out), 1);
  EXPECT_EQ(out, "M 42 and text");
  EXPECT_EQ(server.sckSend(3, "M %05d", 7), 0);
  // Here success is the payload's length, 7 for "M 00007", not the 1 that the server's receive
  // returns.
  ASSERT_EQ(client.sckRecv(0, out, true), 7);
  EXPECT_EQ(out, "M 00007");
}

TEST_F(SocketTest, OversizedMessageIsRefusedNotMisframed) {
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(0);
  std::string huge(70000, 'a');
  EXPECT_EQ(server.sckActuallySend(0, huge, false), -1);
  EXPECT_NE(log_text().find("message too long for one frame on skt 0"), std::string::npos);
  // The largest payload that always fits still goes through.
  std::string big(MAX_BODY_LEN - 9 - 1000, 'b');
  // The 9 taken off the size are the seven key digits and two checksum digits that scrambling
  // adds; the further 1000 allow for bytes that grow when escaped.
  EXPECT_EQ(server.sckActuallySend(0, big, false), 0);
  EXPECT_EQ(server.sckSend(0, "M after"), 0);
  std::string out;
  // The big payload is the first thing the client reads, so the refused message put no bytes on
  // the wire.
  ASSERT_EQ(client.sckRecv(0, out, true), static_cast<int>(big.size()));
  EXPECT_EQ(out, big);
  ASSERT_GT(client.sckRecv(0, out, true), 0);
  EXPECT_EQ(out, "M after");
}

TEST_F(SocketTest, PartialSendIsCompletedLaterInOrder) {
  Socket client(0);
  int small = 4096;
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  setsockopt(client.sock[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  accept_into(1);
  setsockopt(server.sock[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  // Send until the socket takes only part of a frame.
  std::vector<std::string> sent;
  for (int i = 0; i < 2000 && server.tx_pending[1].empty(); ++i) {
    sent.push_back("M message " + std::to_string(i) + " " + std::string(3000, static_cast<char>('a' + i % 26)));
    // A send returns 0 even when the socket took only part of the frame; the rest waits in
    // tx_pending.
    ASSERT_EQ(server.sckActuallySend(1, sent.back(), false), 0);
  }
  ASSERT_FALSE(server.tx_pending[1].empty()) << "the send buffer never filled";
  // More sends go behind the waiting bytes.
  for (int i = 0; i < 5; ++i) {
    sent.push_back("M later " + std::to_string(i));
    ASSERT_EQ(server.sckActuallySend(1, sent.back(), false), 0);
  }
  // The client reads; each server pass (get_message) sends on what was left over.
  std::string out;
  for (size_t i = 0; i < sent.size(); ++i) {
    int r = -1;
    for (int tries = 0; tries < 5000 && r == -1; ++tries) {
      server.get_message(1, out);
      // The receive must not block: this one thread also plays the server, and the rest of a frame
      // leaves only when get_message runs again.
      r = client.sckRecv(0, out, false);
      if (r == -1) platform::wait_readable(client.sock[0], 1);
    }
    ASSERT_GT(r, 0) << "message " << i;
    ASSERT_EQ(out, sent[i]) << "message " << i;
  }
  EXPECT_TRUE(server.tx_pending[1].empty());
}

TEST_F(SocketTest, QueueHoldsOrdinaryMessagesUntilReleased) {
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(2);
  server.enqueue(2, "Q queued");
  // An ordinary send goes behind a queue that is not empty, hence the two entries below.
  EXPECT_EQ(server.sckSend(2, "M waits"), 0);
  EXPECT_EQ(server.out_queue[2].size(), 2u);
  // The result says whether more remains, not whether something was sent: the first call sends "Q
  // queued" and returns true, the second sends "M waits" and returns false, the third finds
  // nothing. Slot 7 does not exist.
  EXPECT_TRUE(server.send_next_queued(2));
  EXPECT_FALSE(server.send_next_queued(2));
  EXPECT_FALSE(server.send_next_queued(2));
  EXPECT_FALSE(server.send_next_queued(7));
  std::string out;
  ASSERT_GT(client.sckRecv(0, out, true), 0);
  EXPECT_EQ(out, "Q queued");
  ASSERT_GT(client.sckRecv(0, out, true), 0);
  EXPECT_EQ(out, "M waits");
  server.enqueue(2, "Q dropped");
  server.close_connection(2);
  EXPECT_TRUE(server.out_queue[2].empty());
  EXPECT_EQ(server.sock[2], -1);
}

TEST_F(SocketTest, PeerThatNeverReadsIsCutOffInsteadOfGrowingTheBacklog) {
  int fd = raw_connect();
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  accept_into(0);
  setsockopt(server.sock[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string chunk(60000, 'w');
  int r = 0;
  // 200 chunks make 12,000,000 bytes, far past the 4,194,304 allowed to wait, so ending with r
  // still 0 would mean that no limit applied.
  for (int i = 0; i < 200 && r == 0; ++i) r = server.sckActuallySend(0, chunk, false);
  EXPECT_LT(r, 0) << "the backlog was never refused";
  EXPECT_LE(server.tx_pending[0].size(), 4u * 1024 * 1024 + 70000);
  EXPECT_NE(log_text().find("SOCKET: skt 0 does not read its messages"), std::string::npos);
  std::string out;
  EXPECT_LT(receive(0, out), -1) << "the next receive reports the connection as gone";
}

}  // namespace

namespace {

// Everything said to a slot while output is held leaves in order at the release, in one
// write per socket; a slot closed meanwhile is written nothing more, and its next
// connection gets nothing of it.
TEST_F(SocketTest, HeldOutputLeavesWholeAtTheReleaseAndNeverToAClosedSlot) {
  Socket first{0}, second{0};
  ASSERT_EQ(0, first.skcConnect("127.0.0.1", port));
  accept_into(0);
  ASSERT_EQ(0, second.skcConnect("127.0.0.1", port));
  accept_into(1);
  server.hold_output();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(0, server.sckSend(0, "M line %d", i));
    EXPECT_EQ(0, server.sckSend(1, "M other %d", i));
  }
  EXPECT_FALSE(platform::wait_readable(first.sock[0], 50)) << "nothing leaves while held";
  server.close_connection(1);
  // Holding does not hide a closed slot: the send fails at once instead of being gathered for the
  // release.
  EXPECT_EQ(-1, server.sckSend(1, "M after closing"));
  server.release_output();
  EXPECT_FALSE(server.holding_output());
  EXPECT_TRUE(server.tx_pending[0].empty()) << "a socket that takes it all is written at once";
  std::string out;
  for (int i = 0; i < 50; ++i) {
    ASSERT_GT(first.sckRecv(0, out, true), 0) << i;
    EXPECT_EQ("M line " + std::to_string(i), out);
  }
  Socket third{0};
  ASSERT_EQ(0, third.skcConnect("127.0.0.1", port));
  accept_into(1);
  server.sckSend(1, "M welcome");
  ASSERT_GT(third.sckRecv(0, out, true), 0);
  EXPECT_EQ("M welcome", out) << "the slot's new connection hears nothing of the old";
  // An attempt to write slot 1's held output at the release would have left an error line here.
  EXPECT_EQ(std::string::npos, log_text().find("SOCKET: error"));
}

// A peer gone away fails every send to it until its slot is read as closed: the log says
// so once for the connection, and once again for the slot's next connection that goes the
// same way.
TEST_F(SocketTest, AFailedSendIsLoggedOncePerConnection) {
  for (int connection = 1; connection <= 2; ++connection) {
    const int fd = raw_connect();
    accept_into(0);
    // Closed at once with a reset: every send after it fails.
    const linger reset{1, 0};
    // Lingering for zero seconds turns the close into a reset. After an ordinary close the first
    // send could still succeed.
    ASSERT_EQ(0, setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset));
    platform::close_socket(fd);
    raw.pop_back();
    int failed = 0;
    for (int i = 0; i < 50; ++i) failed += server.sckSend(0, "M nobody hears this") < 0 ? 1 : 0;
    // At least two sends must fail, or a single log line would prove nothing.
    EXPECT_GT(failed, 1);
    std::string log = log_text();
    int lines = 0;
    for (size_t at = log.find("SOCKET: error"); at != std::string::npos; at = log.find("SOCKET: error", at + 1)) ++lines;
    // The log is kept across both rounds, so the count is 1 after the first and 2 after the
    // second: a new connection in the slot may log its failure again.
    EXPECT_EQ(connection, lines) << log;
  }
}

}  // namespace
