#pragma once
// File transfer and batches, the client's side: pulling a file that the server queued
// with Socket::send_file, inflating compressed payloads and unpacking batches.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class Socket;

// The data files that client and server must hold in the same version, in the order
// the client sends their checksums, followed by an empty entry.
constexpr int NUM_SHARED_DATA_FILES = 21;
extern const char* const shared_data_files[NUM_SHARED_DATA_FILES + 1];

constexpr const char* END_OF_FILE_MARK = "_END_OF_FILE_";
constexpr int FILE_CHUNK_SIZE = 3000;
constexpr size_t INFLATE_LIMIT = 1000000;

// Whether the server may make the client write this path: a shared data file or a
// cached level "cmaps/lvl%03d.map".
bool is_transfer_name_allowed(const std::string& name);
// Whether the text is what "%03d" prints for some level number: three digits, more only
// for numbers from 1000 up, never a leading zero then.
bool is_printed_level_number(std::string_view text);

// The largest file recv_file takes: the client configuration's max_received_file_size,
// or (when that is not a positive number) 16 MiB, many times the largest level file.
constexpr size_t DEFAULT_RECEIVED_FILE_LIMIT = 16 * 1024 * 1024;
size_t received_file_limit();

// Receives one file announced by a "FILE name crc flag" header: 0 done (or nothing to
// do), 1 the CRC did not match or the header was bad, -1 a receive failed, the file grew
// past received_file_limit(), or came in more chunks than such a file needs or with 20
// damaged chunks in a row (the transfer is then abandoned and logged), -2 the file could
// not be written or its name is refused. The file is replaced only when its CRC matches.
// `between_chunks`, when given, is called before each chunk is asked for (the client
// keeps its connection alive there while the transfer holds up its main loop).
int recv_file(Socket& sock, void (*between_chunks)() = nullptr);
// The same for a transfer whose file the client knows in advance: only that name is
// written; a header naming any other file (or any file, when `expected_name` is empty) is
// refused as above, its chunks pulled and dropped.
int recv_file(Socket& sock, std::string_view expected_name, void (*between_chunks)() = nullptr);
// What the receiver knows of a file's content in advance: at most `max_bytes` (within
// received_file_limit()), and `fits` refuses what a file of its kind cannot hold.
struct ReceivedContent {
  size_t max_bytes;
  bool (*fits)(std::string_view data);
};
// The same for such a file: past `content.max_bytes` the transfer is abandoned as above,
// and a file that does not fit is not written (-2, logged).
int recv_file(Socket& sock, std::string_view expected_name, void (*between_chunks)(), const ReceivedContent& content);

// Decompresses a zlib stream of under 1,000,000 bytes into at most 1,000,000 bytes;
// the empty text (and a log line) when it cannot.
std::string inflate(const std::string& data);

// What a receiver takes of one batch: at most `max_lines` lines, and the empty ones only
// when `keep_empty` is set. What is left out is logged once per batch.
struct BatchBounds {
  size_t max_lines = SIZE_MAX;
  bool keep_empty = true;
};

// A batch payload ("*" and compressed messages joined by 0x05): appends its messages
// to `queue`, in order, within the bounds. Returns how many were added (0 when it does
// not inflate).
int unpack_batch(const std::string& payload, std::deque<std::string>& queue, const BatchBounds& bounds = {});
