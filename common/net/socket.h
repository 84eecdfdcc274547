#pragma once
// The one network object of each program: the server's listening socket and its five
// connection slots, or the client's single connection (slot 0). Messages travel as
// scrambled frames; bursts can be batched per connection (group send) and whole files
// are pulled by the client chunk by chunk behind the connection's outbound queue.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ready_set.h"

class Socket {
 public:
  explicit Socket(int is_server);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Set-up and slots (server).
  int sckListen(int port, int max_connections);
  // Closes the listening socket: a server that is stopping refuses whoever connects,
  // rather than leave him waiting for a login nobody will read.
  void stop_listening();
  int getconnection(int slot, std::string& ip_out);
  void close_connection(int id);
  bool is_bad_slot(int id) const;
  int listening_port() const;  // the port actually bound (tests listen on port 0)

  // Client connection in slot 0: 0, 1 when no socket could be made, -4 when the connection failed
  // (or was given up).
  int skcConnect(const std::string& host, int port);
  // The client's waits, its connect and its blocking receive, give up (failed) once this
  // answers true: the user asked the program to end. The client installs its own.
  bool (*give_up_waiting)() = [] { return false; };
  // The server's first frame after connecting: 0 ACK, 1 NAK (full), 2 anything else, -1 failed.
  int getAck();

  // Scrambling (also what the frame reader applies to every body).
  std::string scramble(const std::string& payload, int id);
  std::string unscramble(const std::string& body, int id);

  // Sending.
  int sckActuallySend(int id, const std::string& payload, bool urgent);
  int sckSend(int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int sckSend(int id, const std::string& text);
  // The client's two front ends, always for slot 0. A payload longer than one frame can
  // carry is refused with a log line. A server calling them ends (a programming error).
  int sckSend(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int sckSend(const std::string& text);
  void sndAck(int id);
  // Appends to the slot's outbound queue. Queued bytes count towards the slot's limit of
  // unsent output: past it the connection is shut down and the queue emptied.
  void enqueue(int id, const std::string& payload);
  bool send_next_queued(int id);
  // Sends what an earlier send left over; 0, or a negative result when the socket failed.
  int flush_output(int id);
  // While output is held, each frame joins its slot's unsent bytes and nothing is
  // written; releasing writes every slot's bytes with one call per socket. The server
  // holds its output for a main-loop pass, so a player in sight of much gets one write
  // per pass instead of one per line; the bytes on the wire are the same.
  void hold_output() { holding_output_ = true; }
  void release_output();
  bool holding_output() const { return holding_output_; }

  // Which connections have something to read, asked once for the listening socket and
  // every slot (server): a pass accepts and reads only where this found something. Until
  // the first poll, and where the kernel gave no set, everything counts as ready.
  void poll_ready();
  bool listener_ready() const { return listener_ready_; }
  bool slot_ready(int id) const { return !is_bad_slot(id) && slot_ready_[static_cast<size_t>(id)] != 0; }

  // Receiving: one step of the non-blocking frame reader, and the blocking whole-frame
  // receive of the client's login and file transfer.
  int get_message(int id, std::string& out);
  int sckRecv(int index, std::string& out, bool wait);

  // Group send and file transfer.
  void set_group_send();
  void group_send_flush();
  // The file's newest content (platform/state_store.h): 1 queued, 0 the client's copy is
  // current, -2 unreadable, -1 the connection was cut off for holding too much unsent
  // output while the file was being queued.
  int send_file(int id, const std::string& path, const std::string& name, int32_t client_crc);

  // Per-slot state, one entry per slot.
  std::vector<int> sock;                           // -1 when free
  std::vector<std::string> rx_buffer;              // bytes of the frame part being gathered
  std::vector<int> rx_expected;                    // bytes still missing; 0: a frame begins
  std::vector<int> rx_phase;                       // 0 header, 1 body and EOT
  std::vector<std::deque<std::string>> out_queue;  // payloads held back behind a file transfer
  std::vector<std::deque<std::string>> recent_keys;
  std::vector<std::string> group_buffer;
  std::vector<std::string> tx_pending;  // frame bytes a send could not take yet

  int listen_sock = -1;
  int is_server;
  // Bytes read from and written to the sockets so far (the client shows them per second).
  int64_t bytes_received = 0;
  int64_t bytes_sent = 0;
  int group_depth = 0;

 private:
  std::vector<size_t> queued_bytes_;  // payload bytes now in each slot's out_queue
  // Whether the connection's failed send has been logged: a peer gone away fails every
  // send to it until its slot is read as closed, and one line says so.
  std::vector<bool> send_error_told_;
  void log_send_error(int id, int err);
  // The listening socket (tag: the slot count) and each slot's connection (tag: the slot).
  platform::ReadySet ready_set_;
  std::vector<uint8_t> slot_ready_;
  bool listener_ready_ = true;
  bool holding_output_ = false;
  // The last large batch and its compressed form: a long list asked for again (a
  // merchant's stock of thousands) is compressed once, not at every request.
  std::string last_large_pieces_, last_large_batch_;

  void resize_slots(int count);
  void push_queued(int id, const std::string& payload);
  // Shuts a connection down (and forgets its output) once it holds more unsent bytes than
  // any reading peer lets pile up. True when it did.
  bool drop_if_stalled(int id);
  void reset_receive(int slot);
  // Closes the slot's connection, if any, and forgets it as ready.
  void close_slot_socket(int slot);
  int slot_of(int id) const { return is_server ? id : 0; }
  // The one send path; `batchable` false keeps a message out of any open group.
  int send_message(int id, const std::string& payload, bool urgent, bool batchable);
  void send_batch(int id, std::string_view pieces);
  // "*" and the compressed pieces, reusing the last large batch when the pieces are its own.
  std::string compressed_batch(std::string_view pieces);
  void flush_group_slot(int id);
  int framing_error(int id);
};

// The program's network object (built by each program's start-up code).
extern Socket net;

// Batches compressed so far (a batch sent again as it was is not compressed again).
extern uint64_t batches_compressed;
