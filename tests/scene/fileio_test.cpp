// Whole-file reading of regular files only, and saving that keeps the file what it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scene/fileio.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// The ordinary user the permission cases run as when the tests run as root.
const uid_t nobody = 65534;
// Exit status of a child that could not become that user.
const int cannotdrop = 77;

// The stream is a temporary, so the file is flushed and closed by the time the function returns,
// and a Stat or read that follows sees every byte.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct stat Stat(const fs::path& path) {
    // Zeroed first, and checked with EXPECT because ASSERT can't be used in a function that
    // returns a value: a failed lstat fails the test and still returns zeros. A link is described
    // itself, not its target.
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Hands a path to the ordinary user when the tests run as root (who could write it anyway).
void GiveAway(const fs::path& path) {
    if (getuid() == 0) {
        ASSERT_EQ(lchown(path.c_str(), nobody, nobody), 0) << path;
    }
}

class FileIoTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so it needs a buffer of its own; `name`
        // holds the folder's path afterwards.
        std::string name = (fs::temp_directory_path() / "tolvane-fileio-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
        fs::permissions(dir, fs::perms(0755));
        GiveAway(dir);
    }
    void TearDown() override {
        std::error_code error;
        // The folder left at 0555 by a save case would stop an ordinary user from deleting what is
        // in it. Each folder gets its owner's rights back when visited, before the iterator goes
        // into it.
        for (const auto& entry : fs::recursive_directory_iterator(dir, error))
            if (entry.is_directory(error)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }
};

// ---------------------------------------------------------------------------------------
// Reading

TEST_F(FileIoTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    // A plain open of a fifo for reading waits for a writer, so a reader that opened it that way
    // would hang here.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The /proc file counts as a regular file but reports size 0 while a read yields text, so it
    // gets past the type check and is refused for its length.
    const struct {
        const char* what;
        fs::path path;
        const char* reason;
    } cases[] = {
        {"endless device", "/dev/zero", "Not a regular file"},
        {"fifo without a writer", fifo, "Not a regular file"},
        {"directory", dir, "Is a directory"},
        {"missing file", dir / "none.pvn", "No such file or directory"},
        {"file holding more than its size says", "/proc/self/status", "The file changed while it was read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "kept", reason;
        EXPECT_FALSE(ReadWholeFile(c.path.c_str(), text, &reason));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(reason, c.reason);
    }
    // The length is given because a string built from the literal alone would end at the zero
    // byte; the read must bring back all 3 bytes.
    WriteFile(dir / "scene.pvn", std::string("a\0b", 3));
    std::string text;
    ASSERT_TRUE(ReadWholeFile((dir / "scene.pvn").c_str(), text));
    EXPECT_EQ(text, std::string("a\0b", 3));
}

// ---------------------------------------------------------------------------------------
// Saving

// Saves "new" to `path` as the ordinary user: in a child that drops root first, or directly
// when the tests already run as one. 1 saved, 0 refused, `cannotdrop` when no user was had.
int SaveAsUser(const fs::path& path) {
    if (getuid() != 0) return WriteFileAtomically(path.c_str(), "new") ? 1 : 0;
    // Setting all three user ids gives root up for good, so it is done in a child and the test
    // process keeps its rights.
    const pid_t child = fork();
    if (child == 0) {
        // Groups go before the user id, since the right to change them is lost with root. The
        // access call checks that the user can reach the folder at all; otherwise a refusal would
        // say nothing about the file's own mode.
        const bool dropped = setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
                             setresuid(nobody, nobody, nobody) == 0 && geteuid() == nobody &&
                             access(path.parent_path().c_str(), X_OK) == 0;
        // _exit skips the exit handlers and the output buffers copied from the parent, which would
        // otherwise run or print twice.
        if (!dropped) _exit(cannotdrop);
        _exit(WriteFileAtomically(path.c_str(), "new") ? 1 : 0);
    }
    int status = 0;
    // -1 equals neither a result nor `cannotdrop`, so a crashed child fails the caller's
    // comparison.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// For each case the test calls `prepare`, records the file's status, saves, compares the contents
// and then calls `check`.
struct SaveCase {
    const char* what;
    bool asuser;                                        // saved as an ordinary user
    std::function<fs::path(const fs::path&)> prepare;   // makes the files, gives the path to save
    bool saved;                                         // expected result
    std::function<void(const fs::path&, const struct stat&)> check;  // given the folder and the old file's status
};

TEST_F(FileIoTest, SavingKeepsTheFileWhatItWas) {
    // umask can only be read by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    const SaveCase cases[] = {
        {"hard links stay one file", false,
         [](const fs::path& d) {
             WriteFile(d / "a.pvn", "old");
             fs::create_hard_link(d / "a.pvn", d / "b.pvn");
             return d / "a.pvn";
         },
         true,
         [](const fs::path& d, const struct stat& old) {
             // Replacing a.pvn by a rename would leave "old" in b.pvn; both names must still lead
             // to the old inode.
             EXPECT_EQ(ReadFile(d / "b.pvn"), "new");
             EXPECT_EQ(Stat(d / "a.pvn").st_ino, old.st_ino);
             EXPECT_EQ(Stat(d / "b.pvn").st_ino, old.st_ino);
         }},
        {"read-only file is refused", true,
         [](const fs::path& d) {
             WriteFile(d / "ro.pvn", "old");
             fs::permissions(d / "ro.pvn", fs::perms(0444));
             GiveAway(d / "ro.pvn");
             return d / "ro.pvn";
         },
         false,
         [](const fs::path& d, const struct stat& old) {
             // The user owns the folder and could rename a new file over this one, so the refusal
             // has to come from the file's mode.
             EXPECT_EQ(Stat(d / "ro.pvn").st_ino, old.st_ino);
             EXPECT_EQ(Stat(d / "ro.pvn").st_mode & 07777, 0444u);
         }},
        {"writable file in a read-only folder is written in place", true,
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             // Longer than "new" on purpose: written in place without truncation, it would read
             // "new old old".
             WriteFile(d / "ro" / "scene.pvn", "old old old");
             GiveAway(d / "ro" / "scene.pvn");
             GiveAway(d / "ro");
             fs::permissions(d / "ro", fs::perms(0555));
             return d / "ro" / "scene.pvn";
         },
         true,
         [](const fs::path& d, const struct stat& old) {
             EXPECT_EQ(Stat(d / "ro" / "scene.pvn").st_ino, old.st_ino);
         }},
        {"dangling link creates its target", false,
         [](const fs::path& d) {
             // The target is relative, so it is resolved from the link's folder, not from the
             // working folder.
             fs::create_symlink("target.pvn", d / "link.pvn");
             return d / "link.pvn";
         },
         true,
         [mask](const fs::path& d, const struct stat&) {
             EXPECT_TRUE(fs::is_symlink(d / "link.pvn"));
             EXPECT_EQ(ReadFile(d / "target.pvn"), "new");
             // A newly created file follows the umask: with 022, 0666 becomes 0644.
             EXPECT_EQ(Stat(d / "target.pvn").st_mode & 07777, 0666 & ~mask);
         }},
        {"name of 255 bytes", false,
         [](const fs::path& d) {
             // 255 bytes is the usual limit for one name, so a temporary name made by lengthening
             // this one would be refused.
             WriteFile(d / std::string(255, 'n'), "old");
             return d / std::string(255, 'n');
         },
         true, [](const fs::path&, const struct stat&) {}},
        {"mode and owner are kept by the replacement", false,
         [](const fs::path& d) {
             WriteFile(d / "mode.pvn", "old");
             fs::permissions(d / "mode.pvn", fs::perms(0640));
             GiveAway(d / "mode.pvn");
             return d / "mode.pvn";
         },
         true,
         [](const fs::path& d, const struct stat& old) {
             const struct stat now = Stat(d / "mode.pvn");
             EXPECT_NE(now.st_ino, old.st_ino) << "not replaced atomically";
             EXPECT_EQ(now.st_mode & 07777, 0640u);
             // Under root the old file belongs to the ordinary user, so a replacement left with
             // its creator's ownership would fail here.
             EXPECT_EQ(now.st_uid, old.st_uid);
             EXPECT_EQ(now.st_gid, old.st_gid);
         }},
    };
    bool unchecked = false;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index names its folder, so leftovers of one case can't be taken for
        // another's.
        const fs::path sub = dir / std::to_string(&c - cases);
        fs::create_directory(sub);
        GiveAway(sub);
        const fs::path path = c.prepare(sub);
        struct stat old {};
        // Taken before the save, while the old inode is still there. stat follows links, so for
        // the dangling link it fails and `old` stays zero; that case's check ignores it.
        stat(path.c_str(), &old);
        const std::string before = fs::exists(path) ? ReadFile(path) : "";
        const int result = c.asuser ? SaveAsUser(path) : WriteFileAtomically(path.c_str(), "new");
        if (result == cannotdrop) {
            unchecked = true;
            continue;
        }
        EXPECT_EQ(result, c.saved ? 1 : 0);
        EXPECT_EQ(ReadFile(path), c.saved ? "new" : before);
        c.check(sub, old);
        // rfind from position 0 is a prefix test: it gives 0 for a name starting with ".tolvane-"
        // and npos otherwise.
        for (const auto& entry : fs::recursive_directory_iterator(sub))
            EXPECT_EQ(entry.path().filename().string().rfind(".tolvane-", 0), std::string::npos)
                << "temporary file left: " << entry.path();
    }
    // Skipping only after the loop lets the cases that need no other user run first.
    if (unchecked) GTEST_SKIP() << "no ordinary user can be had here; the permission cases were not run";
}

// A refused save says why: the system's message for the call that failed.
TEST_F(FileIoTest, ARefusedSaveGivesTheReason) {
    fs::create_directory(dir / "folder.pvn");
    // The two links name each other, so following either one never reaches a file.
    fs::create_symlink("loop-b.pvn", dir / "loop-a.pvn");
    fs::create_symlink("loop-a.pvn", dir / "loop-b.pvn");
    // None of these refusals depends on permissions, so they come out the same under root.
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {dir / "missing" / "x.pvn", "No such file or directory"},
        {dir / "folder.pvn", "Is a directory"},
        {dir / "loop-a.pvn", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_FALSE(WriteFileAtomically(c.path.c_str(), "new", &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

}  // namespace
