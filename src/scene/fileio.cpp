// Whole-file reading and crash-safe whole-file writing.
#include "scene/fileio.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
// Owns a file descriptor; closes it unless it was released to be closed with its result checked.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    bool Close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// Clears the O_NONBLOCK that kept the open from waiting, once the file is known to be regular.
bool Blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool IsFsError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Notes the errno of the call that just failed (the first failure counts) and returns false.
bool Fail(int& error) {
    if (error == 0) error = errno != 0 ? errno : EIO;
    return false;
}

// The system's message for an errno value; safe on any thread (unlike strerror).
std::string SystemMessage(int error) { return std::generic_category().message(error); }

// Notes a reason that is no system error and returns false.
bool Refuse(std::string& reason, std::string why) {
    reason = std::move(why);
    return false;
}

// The reason a file that is not a regular one is refused.
std::string NotRegular(const struct stat& info) {
    return S_ISDIR(info.st_mode) ? SystemMessage(EISDIR) : std::string("Not a regular file");
}

// Writes `text` from the start of the file.
bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Beside(const std::string& path, const std::string& name) {
    const std::string dir = DirectoryOf(path);
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Follows symbolic links from `path` to the name that holds the file, which need not exist
// yet (a dangling link names the file to be created). False on a loop or an unreadable link.
bool FollowLinks(const char* path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
            if (n > 0) errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<size_t>(n));
        target = link[0] == '/' ? link : Beside(target, link);
    }
    errno = ELOOP;
    return false;
}

// Overwrites the open file with `text` and cuts it to that length. The blocks are reserved
// first so that a full disk or quota is met before the old contents are touched; file systems
// that cannot reserve are written without.
bool WriteInPlace(Descriptor& file, std::string_view text, int& error) {
    if (!text.empty() &&
        fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
        IsFsError(errno))
        return Fail(error);
    bool ok = WriteAll(file.fd, text) && ftruncate(file.fd, static_cast<off_t>(text.size())) == 0 &&
              fsync(file.fd) == 0;
    if (!ok) Fail(error);
    if (!file.Close()) return Fail(error);
    return ok;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

namespace {
// Reads in parts of this size, so that a long read shows its progress and can be stopped.
constexpr size_t readpart = size_t{8} << 20;

bool ReadRegularFile(const char* path, std::string& text, int& error, std::string& reason, WorkProgress* progress) {
    // Non-blocking, so that opening a fifo without a writer returns at once; it is refused below.
    Descriptor file{::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) return Fail(error);
    if (!S_ISREG(info.st_mode)) return Refuse(reason, NotRegular(info));
    if (!Blocking(file.fd)) return Fail(error);
    std::string contents;
    try {
        contents.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Refuse(reason, SystemMessage(ENOMEM));
    } catch (const std::length_error&) {
        return Refuse(reason, SystemMessage(EFBIG));
    }
    // Read what the size promised plus one probe byte: a file that grows or shrinks meanwhile
    // is being rewritten, and chasing it could go on without end.
    const char* const changed = "The file changed while it was read";
    size_t done = 0;
    for (;;) {
        if (!StepProgress(progress, done, contents.size())) return Refuse(reason, "Cancelled");
        char probe;
        const bool full = done == contents.size();
        const ssize_t n = full ? ::read(file.fd, &probe, 1)
                               : ::read(file.fd, contents.data() + done, std::min(readpart, contents.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(error);
        }
        if (n == 0) break;
        if (full) return Refuse(reason, changed);
        done += static_cast<size_t>(n);
    }
    if (done != contents.size()) return Refuse(reason, changed);
    text = std::move(contents);
    return true;
}
}  // namespace

bool ReadWholeFile(const char* path, std::string& text, std::string* reason, WorkProgress* progress) {
    int error = 0;
    std::string why;
    const bool read = ReadRegularFile(path, text, error, why, progress);
    if (!read && reason) *reason = why.empty() ? SystemMessage(error) : why;
    return read;
}

namespace {
bool WriteAtomically(const char* path, std::string_view text, int& error, std::string& reason) {
    std::string target;
    if (!FollowLinks(path, target)) return Fail(error);
    // Named first, so that a fifo or a device is refused as what it is rather than by the error
    // its open gives; the open below checks again.
    struct stat seen {};
    if (stat(target.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) return Refuse(reason, NotRegular(seen));
    // Opening the existing file for writing is the same permission check a plain write makes.
    Descriptor old{::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC)};
    if (old.fd < 0 && errno != ENOENT) return Fail(error);
    struct stat info {};
    if (old.fd >= 0) {
        if (fstat(old.fd, &info) != 0) return Fail(error);
        if (!S_ISREG(info.st_mode)) return Refuse(reason, NotRegular(info));
        if (!Blocking(old.fd)) return Fail(error);
        // A new inode would take the file away from its other names.
        if (info.st_nlink > 1) return WriteInPlace(old, text, error);
    }

    // A short name, so that it fits wherever the file's own name fits.
    std::string temp = Beside(target, ".tolvane-XXXXXX");
    Descriptor file{mkostemp(temp.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM;
        if (old.fd >= 0 && refused) return WriteInPlace(old, text, error);
        return Fail(error);
    }
    bool ok = true;
    if (old.fd >= 0) {
        // The owner first: changing it clears the set-id bits, which the mode then puts back.
        if (fchown(file.fd, info.st_uid, info.st_gid) != 0) {
            ::unlink(temp.c_str());
            return WriteInPlace(old, text, error);
        }
        ok = fchmod(file.fd, info.st_mode & 07777) == 0;
    } else {
        ok = fchmod(file.fd, NewFileMode()) == 0;
    }
    ok = ok && WriteAll(file.fd, text) && fsync(file.fd) == 0;
    if (!ok) Fail(error);
    if (!file.Close()) ok = Fail(error);
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        // A folder that lets the file be written but not replaced (one with the sticky bit).
        const int renameerror = errno;
        ::unlink(temp.c_str());
        if (old.fd >= 0 && (renameerror == EACCES || renameerror == EPERM)) return WriteInPlace(old, text, error);
        error = renameerror;
        return false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    Descriptor dir{::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);
    return true;
}
}  // namespace

bool WriteFileAtomically(const char* path, std::string_view text, std::string* reason) {
    int error = 0;
    std::string why;
    const bool written = WriteAtomically(path, text, error, why);
    if (!written && reason) *reason = why.empty() ? SystemMessage(error) : why;
    return written;
}
