/*
 * Exercises the pooled allocator and whole-file reading and writing. WorkPool hands out blocks
 * from a fixed slot table and releases them together, and refuseFrom lets a test make an
 * allocation fail. readWholeFile takes its block from such a pool, appends a given number of zero
 * bytes, maps each failed open to a message, and can stop after a header check. writeWholeFile
 * replaces a file through links, keeps its mode, and counts each output put in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/work_pool.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(WorkPool, ReleasesEverythingTogether)
{
    WorkPool pool;
    // Freeing an empty pool, twice over, leaves it empty.
    pool.poolFreeAll();
    pool.poolFreeAll();
    EXPECT_EQ(pool.count(), 0);

    EXPECT_NE(pool.poolAlloc(16), nullptr);
    // Requests from slot 1 on are refused, yet the refused slot is still taken, so count reaches 2
    // while only one block lives.
    pool.refuseFrom(1);
    EXPECT_EQ(pool.poolAlloc(16), nullptr);
    EXPECT_EQ(pool.count(), 2) << "a refused request still takes a slot";
    EXPECT_EQ(pool.liveBlocks(), 1);
    pool.poolFreeAll();
    EXPECT_EQ(pool.count(), 0);

    // With -1 the next request is granted again.
    pool.refuseFrom(-1);
    EXPECT_NE(pool.poolAlloc(8), nullptr);
    EXPECT_EQ(pool.poolAlloc(0), nullptr) << "zero bytes releases everything";
    EXPECT_EQ(pool.count(), 0);
}

TEST(WorkPool, FullTableRefusesInsteadOfOverrunning)
{
    WorkPool pool;
    for (int i = 0; i < WorkPool::kSlotCount; ++i)
        ASSERT_NE(pool.poolAlloc(1), nullptr);
    // When the table is full the extra request takes no slot, unlike one refused by refuseFrom, so
    // the count stays at kSlotCount.
    EXPECT_EQ(pool.poolAlloc(1), nullptr);
    EXPECT_EQ(pool.count(), WorkPool::kSlotCount);
}

// One failing open: a name for the trace, a function that builds the path inside the case's own
// folder, and the message readWholeFile must give.
struct OpenCase {
    const char* name;
    std::function<std::string(const TempDir&)> makePath;
    const char* message;
};

TEST(ReadWholeFile, OpenFailuresHaveTheirMessagesAndNeverBlock)
{
    using namespace messages;
    // Only a missing file in an existing folder is reported as not found; a missing folder or a
    // plain file used as a folder gets the general open message.
    const OpenCase cases[] = {
        {"missing file in an existing folder", [](const TempDir& d) { return (d / "missing.wav").string(); },
         kNotFound},
        {"missing folder", [](const TempDir& d) { return (d / "nofolder" / "a.wav").string(); }, kCannotOpen},
        {"a file used as a folder",
         [](const TempDir& d) {
             writeFile(d / "plain", {1});
             return (d / "plain" / "a.wav").string();
         },
         kCannotOpen},
        {"a directory",
         [](const TempDir& d) {
             fs::create_directory(d / "dir.wav");
             return (d / "dir.wav").string();
         },
         kCannotOpen},
        {"a FIFO with no writer",
         [](const TempDir& d) {
             ::mkfifo((d / "fifo.wav").c_str(), 0600);
             // Opening a FIFO that has no writer for reading would wait for a writer, so this case
             // fails by hanging if the reader does not avoid that wait.
             return (d / "fifo.wav").string();
         },
         kCannotOpen},
        {"a device", [](const TempDir&) { return std::string("/dev/zero"); }, kCannotOpen},
        {"a name too long", [](const TempDir& d) { return (d / std::string(300, 'a')).string() + ".wav"; },
         kCannotOpen},
        {"a 2 GiB sparse file",
         [](const TempDir& d) {
             const fs::path p = d / "huge.wav";
             writeFile(p, {});
             // resize_file extends the file without writing data, so 1 << 31 bytes cost no disk
             // space. The size alone makes the file one that cannot be handled.
             fs::resize_file(p, std::uintmax_t{1} << 31);
             return p.string();
         },
         kCannotHandle},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder and pool, so a failed read that kept its block would show
        // in liveBlocks.
        TempDir dir;
        WorkPool pool;
        const std::string path = c.makePath(dir);
        // A FIFO or device that blocked would hang here rather than fail.
        const Result<FileBlock> file = readWholeFile(pool, path, 4096);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.message(), c.message);
        EXPECT_EQ(pool.liveBlocks(), 0);
    }
}

TEST(ReadWholeFile, AppendsZeroBytes)
{
    TempDir dir;
    WorkPool pool;
    writeFile(dir / "empty.wav", {});
    const Result<FileBlock> empty = readWholeFile(pool, (dir / "empty.wav").string(), 4096);
    ASSERT_TRUE(empty.ok()) << empty.message();
    EXPECT_EQ(empty->fileLength, 0);
    ASSERT_NE(empty->block, nullptr);
    // Even an empty file gets a block, and all 4096 appended bytes are zero.
    EXPECT_EQ(empty->block[4095], 0);

    writeFile(dir / "abc.wav", {'a', 'b', 'c'});
    const Result<FileBlock> abc = readWholeFile(pool, (dir / "abc.wav").string(), 16);
    ASSERT_TRUE(abc.ok()) << abc.message();
    EXPECT_EQ(abc->fileLength, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(abc->block), 3), "abc");
    // The 16 appended bytes, indexes 3 to 18, are all zero.
    for (int i = 3; i < 19; ++i)
        EXPECT_EQ(abc->block[i], 0);

    // Refusing from the current count makes the very next allocation fail, which readWholeFile
    // reports as out of memory.
    pool.refuseFrom(pool.count());
    const Result<FileBlock> refused = readWholeFile(pool, (dir / "abc.wav").string(), 16);
    EXPECT_FALSE(refused.ok());
    // The message comes back as the table's Japanese text.
    EXPECT_EQ(refused.message(), "メモリを確保できませんでした");
}

// A header check sees the file's start as the block will hold it (zero bytes after a short
// file's end); turned down, the file is not read further and gets no room of its size.
TEST(ReadWholeFile, AHeaderCheckCanRefuseBeforeTheRest)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes(5000);
    // i * 7 + 1 keeps the first sixteen bytes nonzero, so the zero bytes the check must see after
    // them can be told from file data.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    writeFile(dir / "long.wav", bytes);
    writeFile(dir / "short.wav", {'a', 'b', 'c'});
    int looks = 0;
    std::vector<std::uint8_t> seen;
    const auto check = [&](bool readOn) {
        // readOn is copied into each checker, while looks and seen are shared by reference so the
        // test can count calls and keep the last head seen.
        return HeaderCheck{16, [&, readOn](const std::uint8_t* head, std::int64_t length) {
                               ++looks;
                               seen.assign(head, head + 16 + 8);
                               EXPECT_EQ(length, 5000);
                               return readOn;
                           }};
    };
    std::vector<std::uint8_t> expected(bytes.begin(), bytes.begin() + 16);
    // The checker should see the file's first 16 bytes, then the 8 slack bytes as zeros, although
    // the file goes on.
    expected.resize(16 + 8, 0);

    WorkPool pool;
    const Result<FileBlock> refusedRead = readWholeFile(pool, (dir / "long.wav").string(), 8, check(false));
    ASSERT_TRUE(refusedRead.ok()) << refusedRead.message();
    const FileBlock& refused = *refusedRead;
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(refused.headOnly);
    EXPECT_EQ(refused.fileLength, 5000);
    ASSERT_NE(refused.block, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(refused.block, refused.block + 24), expected);
    // The refused read still holds its small block in the pool.
    EXPECT_EQ(pool.liveBlocks(), 1);

    const Result<FileBlock> wholeRead = readWholeFile(pool, (dir / "long.wav").string(), 8, check(true));
    ASSERT_TRUE(wholeRead.ok()) << wholeRead.message();
    const FileBlock& whole = *wholeRead;
    EXPECT_EQ(looks, 2);
    EXPECT_FALSE(whole.headOnly);
    EXPECT_EQ(std::vector<std::uint8_t>(whole.block, whole.block + 5000), bytes);
    // Byte 5007 is the last of the 8 appended after the 5000 file bytes.
    EXPECT_EQ(whole.block[5007], 0);

    // A file no longer than the header is read whole at once.
    const Result<FileBlock> smallRead = readWholeFile(pool, (dir / "short.wav").string(), 8, check(false));
    ASSERT_TRUE(smallRead.ok()) << smallRead.message();
    const FileBlock& small = *smallRead;
    // The checker is not called for the three-byte file, so looks stays at 2.
    EXPECT_EQ(looks, 2);
    EXPECT_FALSE(small.headOnly);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small.block), 3), "abc");
}

TEST(WriteWholeFile, ReplacesWholeFileKeepingModeAndLinks)
{
    TempDir dir;
    const fs::path target = dir / "out.dat";
    writeFile(target, std::vector<std::uint8_t>(100, 'x'));
    ::chmod(target.c_str(), 0640);
    const std::string shorter = "new";
    // The count a signal handler reads to know that the output is in place.
    const unsigned placed = platform::outputsPlaced();
    EXPECT_EQ(writeWholeFile(shorter.data(), shorter.size(), target.string()).message(), "");
    EXPECT_EQ(platform::outputsPlaced(), placed + 1);
    EXPECT_EQ(readFile(target), std::vector<std::uint8_t>(shorter.begin(), shorter.end()));
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The replaced file keeps the 0640 mode set before the write.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Through a link the target is replaced and the link stays a link.
    const fs::path link = dir / "link.dat";
    fs::create_symlink(target, link);
    const std::string viaLink = "via link";
    EXPECT_EQ(writeWholeFile(viaLink.data(), viaLink.size(), link.string()).message(), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), std::vector<std::uint8_t>(viaLink.begin(), viaLink.end()));

    // Nothing but the two names is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    // Only out.dat and link.dat remain, so the write leaves no other file behind.
    EXPECT_EQ(entries, 2);
}

TEST(WriteWholeFile, CannotCreateLeavesEverythingAsItWas)
{
    TempDir dir;
    fs::create_directory(dir / "taken.dat");
    const std::string bytes = "data";
    const unsigned placed = platform::outputsPlaced();
    EXPECT_EQ(writeWholeFile(bytes.data(), bytes.size(), (dir / "nofolder" / "a.dat").string()).message(),
              messages::kCannotCreate);
    EXPECT_EQ(writeWholeFile(bytes.data(), bytes.size(), (dir / "taken.dat").string()).message(),
              messages::kCannotCreate);
    // The directory that stood in the way is left as it was, still empty.
    EXPECT_TRUE(fs::is_directory(dir / "taken.dat"));
    EXPECT_TRUE(fs::is_empty(dir / "taken.dat"));
    EXPECT_EQ(platform::outputsPlaced(), placed) << "nothing was put in place";
}

} // namespace
} // namespace quillwave
