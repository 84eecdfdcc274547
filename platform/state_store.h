#pragma once
// The files that hold what players own and what the world keeps of it (player and pet
// files, the levels' item files, the owned merchants, kegs, crops, the scripts' variables)
// must change together: goods a player moved between himself and a world object are on
// disk on both sides or on neither. While the store is open (the server opens it at
// start-up), writing one of those files puts its new content in the store instead of on
// disk, and the owner of the store commits everything waiting there as one batch
// (platform/batch_commit.h), all or none. Until a batch holding a file's newest content is
// committed that content stays in the store, and the readers below read it there first,
// so nobody meets an older content on disk while a newer one waits: a player who left
// and logs in again before his file is written reads what he left with.
//
// Closed (tools, tests of single parts), the same calls write and read the disk directly.
// The functions may be called from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/batch_commit.h"

namespace platform {

void open_state_store();
// Drops whatever waits in the store: for tests, and a process that ends anyway.
void close_state_store();
bool state_store_open();

// The file's new content. Open: waits in the store (true). Closed: written atomically
// (false when that failed). With `unless_unchanged` nothing happens when the content is
// the one last handed over for the path (committed or waiting).
bool save_state_file(const std::string& path, std::string content, bool private_file = false,
                     bool unless_unchanged = false);
// The same with the content in pieces (joined by the writer).
bool save_state_parts(const std::string& path, std::vector<TextPart> parts);
// The file goes: waits in the store as a removal, or is removed at once (true when it is
// gone afterwards).
bool remove_state_file(const std::string& path);

// The file's newest content: the one waiting in the store, else the disk's; nothing when
// the file does not exist (or waits to be removed) or cannot be read, with the system's
// error number in `error` when given (ENOENT: there is no such file).
std::optional<std::string> read_state_file(const std::string& path, int* error = nullptr);
bool state_file_exists(const std::string& path);
// Whether the store holds the file's content (or its removal): then the disk may not.
bool state_file_in_store(const std::string& path);
// The path waiting in the store (not as a removal) in `folder` whose file name equals
// `name` ignoring case, if any: names differ only by case on other systems.
std::optional<std::string> waiting_state_path_ignoring_case(const std::string& folder, const std::string& name);

// For the store's owner: a batch of every file waiting, each with its newest content.
struct StateBatch {
  std::vector<BatchFile> files;
  std::vector<uint64_t> versions;  // the version of each file's content
};
bool state_files_waiting();
StateBatch take_state_batch();
// After the batch was committed (or not): the files whose newest content it held leave
// the store, and their paths are returned. A batch not committed changes nothing.
std::vector<std::string> state_batch_done(const StateBatch& batch, bool committed);
// The paths waiting, in order.
std::vector<std::string> waiting_state_paths();

}  // namespace platform
