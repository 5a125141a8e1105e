// The command line where the world fails it: full disks, closed outputs, signals, too little
// memory, outputs it may not replace, file names that are not text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "analysis/frame_record.h"
#include "support/cli_run.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILLWAVE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLWAVE_UNDER_ASAN 1
#endif
#endif

namespace quillwave {
namespace {

namespace fs = std::filesystem;

struct ChildRun {
    int status = -1;  // the exit status; -1 when a signal killed the process
    int killedBy = 0; // the signal that killed it, if one did
    std::string err;  // standard error
};

// How a child runs the command line: where its standard output goes, and what else it meets.
struct ChildSetup {
    std::function<void()> inChild;           // after fork, before exec (redirections, limits, identity)
    std::function<void(pid_t)> whileRunning; // in the parent (signals)
};

ChildRun runCli(const std::vector<std::string>& arguments, const ChildSetup& setup = {})
{
    test::TempDir scratch;
    const std::string errPath = (scratch / "stderr").string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(err, STDERR_FILENO);
        ::close(err);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            std::signal(signal, SIG_DFL);
        if (setup.inChild)
            setup.inChild();
        std::vector<char*> argv{const_cast<char*>(QUILLWAVE_CLI)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QUILLWAVE_CLI, argv.data());
        ::_exit(127);
    }
    if (setup.whileRunning)
        setup.whileRunning(child);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ChildRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.killedBy = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    const std::vector<std::uint8_t> err = test::readFile(errPath);
    r.err.assign(err.begin(), err.end());
    return r;
}

ChildSetup stdoutTo(const std::string& path, int flags)
{
    return {[path, flags] {
                const int fd = ::open(path.c_str(), flags, 0666);
                ::dup2(fd, STDOUT_FILENO);
                ::close(fd);
            },
            {}};
}

std::vector<std::string> hiddenFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::uint8_t> datOf(int frames, int fps)
{
    std::vector<FrameRecord> records(static_cast<std::size_t>(frames) + 1);
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < kVoiceCount; ++v) {
            records[static_cast<std::size_t>(f)].words[2 * v] = 2000 * 256 * (1 + (f + v) % 3);
            records[static_cast<std::size_t>(f)].words[2 * v + 1] = 2200 + 1000 * v + f % 50;
        }
    records.back().words[kTerminatorRateWord] = fps;
    std::vector<std::uint8_t> bytes(records.size() * sizeof(FrameRecord));
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> tone(int seconds)
{
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(seconds * 44100, 44100, {{440.0, 8000.0}, {1250.0, 3000.0}});
    return test::makeWave(waveSpec);
}

class CliFaults : public ::testing::Test {
protected:
    CliFaults()
    {
        test::writeFile(dir / "long.dat", datOf(9001, 15)); // 600 s: the longest render
        test::writeFile(dir / "short.dat", datOf(40, 60));
        test::writeFile(dir / "tone.wav", tone(30));
        test::writeFile(dir / "brief.wav", tone(2));
    }

    // brief.dat, for plot.
    void convertBrief() { ASSERT_EQ(runCli({"convert", "--passes", "1", at("brief.wav")}).status, 0); }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    test::TempDir dir;
};

// ---- standard output ------------------------------------------------------------------------

// Whatever stands in the way of standard output, the command fails with one line saying why.
TEST_F(CliFaults, StandardOutputThatFailsIsAFailure)
{
    const std::vector<std::vector<std::string>> commands = {
        {"dump", at("long.dat"), "--count", "0"},
        {"export", at("long.dat")},
        {"export", "--format", "json", at("long.dat")},
        {"convert", "--passes", "1", "-o", at("out.dat"), at("brief.wav")},
    };
    struct Sink {
        const char* name;
        ChildSetup setup;
        const char* reason;
    };
    const Sink sinks[] = {
        {"/dev/full", stdoutTo("/dev/full", O_WRONLY), "No space left on device"},
        {"a closed descriptor", {[] { ::close(STDOUT_FILENO); }, {}}, "Bad file descriptor"},
        {"a pipe nobody reads",
         {[] {
              int ends[2];
              ::pipe(ends);
              ::dup2(ends[1], STDOUT_FILENO);
              ::close(ends[0]);
              ::close(ends[1]);
          },
          {}},
         "Broken pipe"},
        {"a file size limit",
         {[this] {
              const int fd = ::open(at("sized").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
              ::dup2(fd, STDOUT_FILENO);
              ::close(fd);
              const rlimit limit{300, 300}; // more than the line on stderr
              ::setrlimit(RLIMIT_FSIZE, &limit);
          },
          {}},
         "File too large"},
    };
    for (const Sink& sink : sinks)
        for (const std::vector<std::string>& command : commands) {
            if (command[0] == "convert" && std::string(sink.name) == "a file size limit")
                continue; // its one line fits
            SCOPED_TRACE(std::string(sink.name) + ": " + command[0]);
            const ChildRun r = runCli(command, sink.setup);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string("quillwave-cli: standard output: 書込エラー: ") + sink.reason + "\n");
        }
    // The conversion itself was done: only its line could not be said.
    EXPECT_EQ(fs::file_size(dir / "out.dat"), 64u * (121 + 1)); // (88200 + 2 x 735 - 1) / 735 frames
}

// A full disk: a small tmpfs takes the output's first part, then refuses the rest.
TEST_F(CliFaults, FullDiskCutsNothingShort)
{
    const fs::path tiny = dir / "tiny";
    fs::create_directory(tiny);
    if (::mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs (" << std::strerror(errno) << ")";
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{tiny};

    const ChildRun piped =
        runCli({"export", at("long.dat")}, stdoutTo((tiny / "cut.csv").string(), O_WRONLY | O_CREAT));
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "quillwave-cli: standard output: 書込エラー: No space left on device\n");

    fs::remove(tiny / "cut.csv");
    test::writeFile(tiny / "kept.wav", {'o', 'l', 'd'});
    const std::string kept = (tiny / "kept.wav").string();
    const ChildRun render = runCli({"render", at("long.dat"), "-o", kept});
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, kept + ": 書込エラー: No space left on device\n");
    EXPECT_EQ(test::readFile(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(hiddenFiles(tiny).empty());
}

// ---- signals -------------------------------------------------------------------------------

// A signal at moments spread over each command's work (reading, working, writing): the
// command ends with one line and 128 + n, the existing output as it was and no temporary
// left; or, signalled after the end, it finished normally.
TEST_F(CliFaults, SignalsEndEveryCommandAlike)
{
    const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
    struct Command {
        std::vector<std::string> arguments;
        std::string output;
        std::string named; // the file the line names
    };
    const Command commands[] = {
        {{"convert", "-o", at("out.dat"), at("tone.wav")}, at("out.dat"), at("tone.wav")},
        {{"render", at("long.dat"), "-o", at("out.wav")}, at("out.wav"), at("long.dat")},
        {{"export", "--format", "json", at("long.dat"), "-o", at("out.json")}, at("out.json"), at("long.dat")},
        {{"plot", at("brief.wav"), at("brief.dat"), "-o", at("out.png")}, at("out.png"), at("brief.dat")},
    };
    convertBrief();
    int stopped = 0;
    for (const Command& c : commands)
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            for (int ms : {5, 60, 250, 700}) {
                SCOPED_TRACE(c.arguments[0] + ", signal " + std::to_string(signal) + " at " + std::to_string(ms) +
                             " ms");
                test::writeFile(c.output, previous);
                const ChildRun r = runCli(c.arguments, {{}, [signal, ms](pid_t child) {
                                                            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                                            ::kill(child, signal);
                                                        }});
                EXPECT_TRUE(hiddenFiles(dir.path()).empty());
                if (r.killedBy != 0) {
                    // Before the program's own start the signal's default ends it; it had
                    // touched nothing yet.
                    EXPECT_EQ(r.killedBy, signal);
                    EXPECT_EQ(test::readFile(c.output), previous);
                    continue;
                }
                if (r.status == 0) {
                    EXPECT_NE(test::readFile(c.output), previous);
                    continue;
                }
                ++stopped;
                EXPECT_EQ(r.status, 128 + signal);
                EXPECT_EQ(r.err, c.named + ": 中止しました\n");
                EXPECT_EQ(test::readFile(c.output), previous);
            }
    EXPECT_GT(stopped, 12) << "most signals came while the commands worked";
}

// Ctrl-C, SIGTERM or SIGHUP in a batch: the file in work is aborted, the later ones not begun
// and named, whether the signal comes while the first file is read or while it is analysed.
TEST_F(CliFaults, SignalsLeaveTheRestOfABatchAlone)
{
    fs::copy_file(dir / "tone.wav", dir / "second.wav");
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        for (int ms : {5, 30, 100, 800}) {
            SCOPED_TRACE(std::to_string(signal) + " at " + std::to_string(ms) + " ms");
            const ChildRun r = runCli({"convert", at("tone.wav"), at("second.wav")},
                                      {{}, [signal, ms](pid_t child) {
                                           std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                           ::kill(child, signal);
                                       }});
            if (r.killedBy != 0) {
                // Before the program's own start: nothing was begun.
                EXPECT_EQ(r.killedBy, signal);
                EXPECT_FALSE(fs::exists(dir / "tone.dat"));
                continue;
            }
            EXPECT_EQ(r.status, 128 + signal);
            EXPECT_EQ(r.err, at("tone.wav") +
                                 ": 中止しました\nquillwave-cli: 変換しなかったファイル: " + at("second.wav") + "\n");
            EXPECT_FALSE(fs::exists(dir / "tone.dat"));
            EXPECT_FALSE(fs::exists(dir / "second.dat"));
            EXPECT_TRUE(hiddenFiles(dir.path()).empty());
        }
}

// ---- memory -------------------------------------------------------------------------------

// Under ever tighter limits of address space every command either does its work or says in
// one line that memory ran out: never a crash, a hang or a half-written file.
TEST_F(CliFaults, TooLittleMemoryIsOneLine)
{
#ifdef QUILLWAVE_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    convertBrief();
    struct Command {
        std::vector<std::string> arguments;
        std::string named;
    };
    const Command commands[] = {
        {{"render", at("long.dat"), "-o", at("out.wav")}, at("long.dat")},
        {{"convert", "--passes", "1", "-o", at("out.dat"), at("brief.wav")}, at("brief.wav")},
        {{"plot", at("brief.wav"), at("brief.dat"), "-o", at("out.png")}, at("brief.dat")},
        {{"export", at("long.dat"), "-o", at("out.csv")}, at("long.dat")},
    };
    for (const Command& c : commands) {
        int refused = 0;
        for (rlim_t megabytes = 400; megabytes >= 110; megabytes -= 30) {
            SCOPED_TRACE(c.arguments[0] + " in " + std::to_string(megabytes) + " MB");
            const rlimit limit{megabytes << 20, megabytes << 20};
            const ChildRun r = runCli(c.arguments, {[limit] { ::setrlimit(RLIMIT_AS, &limit); }, {}});
            EXPECT_EQ(r.killedBy, 0);
            EXPECT_TRUE(r.status == 0 || r.status == 1);
            if (r.status == 1) {
                ++refused;
                EXPECT_EQ(r.err, c.named + ": メモリを確保できませんでした\n");
            }
            EXPECT_TRUE(hiddenFiles(dir.path()).empty());
        }
        if (c.arguments[0] != "export") {
            EXPECT_GT(refused, 0) << c.arguments[0] << " met a limit it could not work in";
        }
    }
}

// A 1.9 GB WAVE (sparse) that its header refuses is refused with the header's message in
// little memory: its data is never read, nor room made for it.
TEST_F(CliFaults, AHeaderRefusesBeforeTheDataIsRead)
{
#ifdef QUILLWAVE_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    const auto sparse = [this](const std::string& name, std::uint16_t bits) {
        test::WaveSpec waveSpec;
        waveSpec.bits = bits;
        waveSpec.declaredDataSize = 1'900'000'000 - 44;
        test::writeFile(dir / name, test::makeWave(waveSpec));
        fs::resize_file(dir / name, 1'900'000'000);
    };
    sparse("huge.wav", 16);
    sparse("huge24.wav", 24);
    convertBrief();
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        {{"convert", at("huge.wav")}, at("huge.wav") + ": 音声データが長すぎます\n"},
        {{"convert", "--decode", at("huge.wav")}, at("huge.wav") + ": 音声データが長すぎます\n"},
        {{"convert", at("huge24.wav")}, at("huge24.wav") + ": このファイルは扱えません\n"},
        {{"plot", at("huge.wav"), at("brief.dat"), "-o", at("out.png")}, at("huge.wav") + ": 音声データが長すぎます\n"},
    };
    const rlimit limit{300 << 20, 300 << 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const ChildRun r = runCli(c.arguments, {[limit] { ::setrlimit(RLIMIT_AS, &limit); }, {}});
        EXPECT_EQ(r.status, 1);
        // The line, then the hint to decode what only its sample format kept out.
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "huge.dat"));
    }
}

// ---- outputs -------------------------------------------------------------------------------

// -o never replaces a file the user may not write: one line, status 1, the file as it was.
TEST_F(CliFaults, WriteProtectedOutputsAreKept)
{
    const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        std::string line;
    };
    const Case cases[] = {
        {{"export", at("short.dat"), "-o", at("ro.csv")},
         at("ro.csv"),
         at("ro.csv") + ": ファイルを作成できませんでした: Permission denied\n"},
        {{"render", at("short.dat"), "-o", at("ro.wav")},
         at("ro.wav"),
         at("ro.wav") + ": ファイルを作成できませんでした: Permission denied\n"},
        {{"convert", "--passes", "1", "-o", at("ro.dat"), at("tone.wav")},
         at("ro.dat"),
         at("tone.wav") + ": ファイルを作成できませんでした: " + at("ro.dat") + ": Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        test::writeFile(c.output, previous);
        fs::permissions(c.output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const ChildRun r = runCli(c.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.line);
        EXPECT_EQ(test::readFile(c.output), previous);
        EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    }
}

// ChildRun as another user, in a folder anyone may write, a file of root's stays root's.
TEST_F(CliFaults, AnotherUsersFileIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the command as another user";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(shared, fs::perms::all);
    fs::copy_file(dir / "short.dat", shared / "short.dat");
    fs::permissions(shared / "short.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::uint8_t> previous = {'r', 'o', 'o', 't'};
    test::writeFile(shared / "root.csv", previous);
    fs::permissions(shared / "root.csv",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const ChildRun r = runCli({"export", (shared / "short.dat").string(), "-o", (shared / "root.csv").string()},
                              {[] {
                                   if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                                       ::_exit(126);
                               },
                               {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, (shared / "root.csv").string() + ": ファイルを作成できませんでした: Permission denied\n");
    EXPECT_EQ(test::readFile(shared / "root.csv"), previous);
    EXPECT_TRUE(hiddenFiles(shared).empty());
}

// A name that is not text is quoted as ls quotes it, so the message stays one line.
TEST_F(CliFaults, FileNamesThatAreNotTextStayOnOneLine)
{
    const fs::path folder = dir / "names";
    fs::create_directory(folder);
    const std::string names[] = {"bad\nname.wav", "\x1b[31mred.wav", "inv\xff.wav"};
    const std::string shown[] = {"'bad'$'\\n''name.wav'", "''$'\\033''[31mred.wav'", "'inv'$'\\377''.wav'"};
    std::vector<std::string> arguments = {"convert"};
    for (const std::string& name : names) {
        test::writeFile(folder / name, {'x'});
        arguments.push_back(name);
    }
    const ChildRun r =
        runCli(arguments, {[folder] { [[maybe_unused]] const int ignored = ::chdir(folder.c_str()); }, {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, shown[0] + ": このファイルは扱えません\n" + shown[1] + ": このファイルは扱えません\n" + shown[2] +
                         ": このファイルは扱えません\n");
}

} // namespace
} // namespace quillwave
