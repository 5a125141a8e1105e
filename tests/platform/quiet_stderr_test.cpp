#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "platform/quiet_stderr.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

void say(const char* text) { ASSERT_EQ(::write(STDERR_FILENO, text, 1), 1); }

// Quiet stretches that overlap out of order (as two decodes on two threads do) keep the
// standard error quiet until the last ends, and then give the real one back.
TEST(QuietStderr, OverlappingStretchesGiveTheRealStandardErrorBack)
{
    test::TempDir dir;
    const std::string path = (dir / "stderr.txt").string();
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const int real = ::dup(STDERR_FILENO);
    ASSERT_EQ(::dup2(file, STDERR_FILENO), STDERR_FILENO);

    say("a");
    auto first = std::make_unique<platform::QuietStderr>();
    say("b");
    auto second = std::make_unique<platform::QuietStderr>();
    first.reset();
    say("c");
    second.reset();
    say("d");

    ::dup2(real, STDERR_FILENO);
    ::close(real);
    ::close(file);
    const std::vector<std::uint8_t> written = test::readFile(dir / "stderr.txt");
    EXPECT_EQ(std::string(written.begin(), written.end()), "ad");
}

} // namespace
} // namespace quillwave
