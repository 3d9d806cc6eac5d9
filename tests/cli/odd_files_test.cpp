// A folder whose "MP3 files" are a FIFO, a socket and a symbolic link to /dev/zero: every command
// and the folder listing finish, nothing is written to them, and the commands that write say
// "Not a regular file" and exit 1.
#include "core/batch/file_details.h"
#include "core/batch/file_list.h"
#include "core/batch/id3v2_transfer.h"
#include "core/batch/multi_writer.h"
#include "core/batch/proposed_name.h"
#include "core/platform/io_error.h"
#include "support/cli_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brindlex;

namespace {

// Ends the program after 20 s: a command that blocks on an odd file gives status 124.
CliRun Cli(const std::string& args) { return RunCli(args, "timeout 20 "); }


class OddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(dir.file("fifo.mp3").c_str(), 0644), 0);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string socketPath = dir.file("socket.mp3");
        ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
        socketPath.copy(addr.sun_path, socketPath.size());
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(s);
        ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.mp3").c_str()), 0);
    }

    // The three are still what they were.
    void ExpectUntouched() {
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file("fifo.mp3").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(::lstat(dir.file("socket.mp3").c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        ASSERT_EQ(::lstat(dir.file("zero.mp3").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }

    const char* const names[3] = {"fifo.mp3", "socket.mp3", "zero.mp3"};
    TempDir dir;
};

} // namespace

TEST_F(OddFiles, WritingCommandsRefuseThem) {
    for (const char* name : names) {
        const std::string path = dir.file(name);
        const CliRun write = Cli("write --title x " + Q(path));
        EXPECT_EQ(write.status, 1) << name;
        EXPECT_EQ(write.err, "brindlex-cli: " + path + ": Not a regular file\n") << name;
        const CliRun strip = Cli("strip-v2 " + Q(path));
        EXPECT_EQ(strip.status, 1) << name;
        EXPECT_EQ(strip.err, "brindlex-cli: " + path + ": Not a regular file; the file is unchanged\n") << name;
    }
    ExpectUntouched();
}

TEST_F(OddFiles, ReadingCommandsFinish) {
    const std::string folder = Q(dir.path());
    for (const std::string& args : {"names " + folder, "names --json " + folder, "rename --dry-run " + folder,
                                    "rename " + folder}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    }
    for (const char* name : names) {
        for (const std::string& args : {std::string("info "), std::string("info --json ")}) {
            const CliRun r = Cli(args + Q(dir.file(name)));
            EXPECT_NE(r.status, 124) << args << name;
            EXPECT_NE(r.err.find("Not a regular file"), std::string::npos) << args << name << "\n" << r.err;
        }
    }
    ExpectUntouched();
}

// What the window does with a folder: list it, read each file's details and proposed name, and
// the writing commands; in a child that an alarm ends should anything block.
TEST_F(OddFiles, FolderListingAndCoreCommandsFinish) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        const std::vector<std::string> listed = ListFiles(dir.path(), "mp3");
        for (const std::string& name : listed) {
            const std::string path = dir.file(name);
            ReadFileDetails(path);
            if (ProposedName(dir.path(), name, NameRules{}) != name) ::_exit(2);
            try {
                WriteMultiTag(path, MultiTagFields{});
                ::_exit(3);  // written to
            } catch (const ECoreError&) {
            }
            if (StripId3v2(path).Removed()) ::_exit(4);
        }
        ::_exit(listed.size() == 3 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectUntouched();
}
