#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/result.h"
#include "platform/work_pool.h"

namespace quillwave {

struct FileBlock {
    std::uint8_t* block = nullptr; // fileLength + extra bytes, the extra ones zero
    std::int64_t fileLength = 0;
    bool headOnly = false; // the header refused the file: the block holds the header alone
};

// A look at a file's start before its data is read: the first bytes (all of a shorter file)
// followed by zero bytes, as the block will hold them, and the file's length. False stops
// the read.
struct HeaderCheck {
    std::size_t bytes = 0;
    std::function<bool(const std::uint8_t* head, std::int64_t fileLength)> readOn;
};

// Reads a whole file into one pool block followed by `extra` zero bytes, or fails with the
// reader's message (after a short read, "読込エラー", the block stays in the pool until the pool
// goes, like every other). With a header check, a file its
// header refuses is neither read nor given room: the result is headOnly, its block the
// header's bytes and zero bytes (as the check saw them), its length the file's.
Result<FileBlock> readWholeFile(WorkPool& pool, const std::string& path, std::size_t extra,
                                const HeaderCheck& header = {});

// Creates or replaces `path` with `length` bytes; never leaves a partial file.
Result<void> writeWholeFile(const void* data, std::size_t length, const std::string& path);

// The one mapping of a write's outcome to the text the user reads: empty when written,
// "ファイルを作成できませんでした" when the file could not be created, "出力ファイルが既にあります"
// when an existing one was kept, "書込エラー" when writing failed.
std::string writeMessage(platform::ReplaceStatus status);

} // namespace quillwave
