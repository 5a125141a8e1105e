#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillwave::platform {

// The temporary files on their way, for a signal handler to remove: fixed slots of plain
// bytes behind a lock-free state, as nothing else may be touched there.
enum : int { kSlotFree, kSlotFilling, kSlotOnDisk };
struct TemporarySlot {
    std::atomic<int> state{kSlotFree};
    char path[PATH_MAX] = {};
};

namespace {

constexpr std::int64_t kLengthLimit = std::int64_t{1} << 31;

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows symbolic links so the new file replaces the link's target, not the link.
std::string resolveLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0)
            return path;
        target[n] = '\0';
        std::string next(target);
        path = (next.front() == '/') ? next : parentOf(path) + "/" + next;
    }
    return path;
}

bool writeAll(int fd, const void* data, std::size_t length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

TemporarySlot temporarySlots[8];
std::atomic<unsigned> placedCount{0};

TemporarySlot* registerTemporary(const std::string& path)
{
    for (TemporarySlot& slot : temporarySlots) {
        int expected = kSlotFree;
        if (path.size() < sizeof slot.path && slot.state.compare_exchange_strong(expected, kSlotFilling)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(kSlotOnDisk);
            return &slot;
        }
    }
    return nullptr;
}

void unregisterTemporary(TemporarySlot*& slot)
{
    if (slot != nullptr)
        slot->state.store(kSlotFree);
    slot = nullptr;
}

// Creates the temporary file and registers it as one step that no signal on this thread cuts.
int createTemporary(std::string& pattern, TemporarySlot*& slot)
{
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, signal);
    ::pthread_sigmask(SIG_BLOCK, &stops, &previous);
    const int fd = ::mkstemp(pattern.data());
    const int error = errno;
    if (fd >= 0)
        slot = registerTemporary(pattern);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

// An existing file the user may not write, or one write-protected for everyone, which even
// root leaves alone.
bool mayReplace(const std::string& path, const struct stat& existing)
{
    return (existing.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

InputFile::InputFile(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        status_ = (errno == ENOENT && isDirectory(parentOf(path))) ? OpenStatus::NotFound : OpenStatus::CannotOpen;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        status_ = OpenStatus::CannotOpen;
        return;
    }
    length_ = st.st_size;
    status_ = length_ >= kLengthLimit ? OpenStatus::TooLarge : OpenStatus::Opened;
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::readUpTo(void* buffer, std::size_t bytes)
{
    char* p = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(fd_, p + got, bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

ReplacementFile::ReplacementFile(const std::string& path) : target_(resolveLinks(path))
{
    mode_t mode = defaultFileMode();
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            error_ = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            return;
        }
        if (!mayReplace(target_, existing)) {
            error_ = EACCES;
            return;
        }
        mode = existing.st_mode & 07777;
    }
    // The rename at the end needs the target's own name to fit; the temporary name, below,
    // always fits.
    const std::string folder = parentOf(target_);
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (target_.size() >= PATH_MAX || (nameMax > 0 && baseOf(target_).size() > static_cast<std::size_t>(nameMax))) {
        error_ = ENAMETOOLONG;
        return;
    }

    // The hidden name adds 8 bytes to the target's; a target at the longest name the folder
    // allows must still get one, so only the start of a long name goes into it.
    constexpr std::size_t kTemporaryBaseBytes = 200;
    temporary_ = folder + "/." + baseOf(target_).substr(0, kTemporaryBaseBytes) + ".XXXXXX";
    fd_ = createTemporary(temporary_, slot_);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    ::fchmod(fd_, mode);
    if (exists) {
        // Keeps the owner where we may (as root); an ordinary user owns what it writes.
        [[maybe_unused]] const int ignored = ::fchown(fd_, existing.st_uid, existing.st_gid);
    }
}

ReplacementFile::~ReplacementFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
    unregisterTemporary(slot_);
}

ReplaceStatus ReplacementFile::commit(const void* data, std::size_t length, bool keepExisting)
{
    if (fd_ < 0)
        return ReplaceStatus::CannotCreate;
    bool ok = writeAll(fd_, data, length) && ::fsync(fd_) == 0;
    if (!ok)
        error_ = errno;
    if (::close(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    fd_ = -1;
    if (ok) {
        // Counted before the rename, and taken back if it fails: a signal that came between a
        // rename and a count after it would end the command as aborted with its output
        // already replaced.
        placedCount.fetch_add(1);
        // Without replacing, the new file takes the name only while it is free.
        ok = keepExisting ? ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0
                          : ::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (!ok) {
            error_ = errno;
            placedCount.fetch_sub(1);
        }
    }
    // Off the list only now: until the rename a signal must still find it.
    if (!ok)
        ::unlink(temporary_.c_str());
    unregisterTemporary(slot_);
    if (!ok)
        return keepExisting && error_ == EEXIST ? ReplaceStatus::Exists : ReplaceStatus::WriteFailed;
    return ReplaceStatus::Written;
}

unsigned outputsPlaced() noexcept { return placedCount.load(); }

void removeTemporaryFiles() noexcept
{
    for (TemporarySlot& slot : temporarySlots)
        if (slot.state.load() == kSlotOnDisk)
            ::unlink(slot.path);
}

ReplaceStatus replaceFile(const std::string& path, const void* data, std::size_t length)
{
    ReplacementFile file(path);
    if (!file.created())
        return ReplaceStatus::CannotCreate;
    return file.commit(data, length);
}

bool isOneOf(const std::string& output, std::initializer_list<std::string> inputs)
{
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0)
        return false;
    for (const std::string& input : inputs) {
        struct stat in {};
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return true;
    }
    return false;
}

} // namespace quillwave::platform
