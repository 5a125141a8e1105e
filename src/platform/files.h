#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace quillwave::platform {

enum class OpenStatus {
    Opened,
    NotFound,   // the file is missing but its folder exists
    CannotOpen, // anything else: no folder, no permission, not a regular file, name too long
    TooLarge,   // 2 GiB or more: lengths are 32-bit counts
};

// A regular file opened for reading. Never blocks on a FIFO or a device: those are refused.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    OpenStatus status() const { return status_; }
    std::int64_t length() const { return length_; }
    // Reads up to `bytes` bytes; returns how many arrived before end of file or an error.
    std::size_t readUpTo(void* buffer, std::size_t bytes);

private:
    int fd_ = -1;
    OpenStatus status_ = OpenStatus::CannotOpen;
    std::int64_t length_ = 0;
};

enum class ReplaceStatus {
    Written,
    CannotCreate, // the new file could not be created: nothing was touched
    WriteFailed,  // writing failed after creation: the old file, if any, is intact
    Exists,       // kept: the target exists and was not to be replaced
};

struct TemporarySlot;

// The new content of `path`, on its way: created at once as a temporary file beside the
// target (beside the target of a symbolic link), so a folder that is missing or read-only,
// or a name that is too long, shows before any work is done. commit() writes the bytes and
// renames the file into place, so no reader ever sees a partial file; an existing file keeps
// its permissions. Whatever is not committed is removed with the object. An existing file that
// the user may not write, or that is write-protected (no write permission for anyone, as
// root too), is never replaced: it cannot be created (EACCES).
class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when the file cannot be created; error() says why.
    bool created() const { return fd_ >= 0; }
    // The system's reason for the last failure (errno), 0 when there was none.
    int error() const { return error_; }

    // keepExisting: a target that appeared meanwhile is not replaced (Exists).
    ReplaceStatus commit(const void* data, std::size_t length, bool keepExisting = false);

private:
    std::string target_;
    std::string temporary_;
    TemporarySlot* slot_ = nullptr; // where a signal handler finds temporary_
    int fd_ = -1;
    int error_ = 0;
};

// Removes every temporary file of a ReplacementFile that is still on its way. Safe to call
// from a signal handler: a process ended by a signal leaves no hidden file behind.
void removeTemporaryFiles() noexcept;

// How many ReplacementFiles this process has put in place under their names, or is putting
// there this moment (a rename under way counts). Safe to read from a signal handler: a signal
// that comes once the output is in place, or going there, comes after the work.
unsigned outputsPlaced() noexcept;

// Creates and commits a ReplacementFile in one go.
ReplaceStatus replaceFile(const std::string& path, const void* data, std::size_t length);

// Whether `output` names one of `inputs`: the same existing file (the same device and inode,
// through a symbolic or a hard link too). The one rule by which no command's output ever
// replaces what it reads.
bool isOneOf(const std::string& output, std::initializer_list<std::string> inputs);

} // namespace quillwave::platform
