// Whole-file reading and crash-safe whole-file writing.
#include "scene/fileio.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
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
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
        link.resize(static_cast<size_t>(n));
        target = link[0] == '/' ? link : Beside(target, link);
    }
    return false;
}

// Overwrites the open file with `text` and cuts it to that length. The blocks are reserved
// first so that a full disk or quota is met before the old contents are touched; file systems
// that cannot reserve are written without.
bool WriteInPlace(Descriptor& file, std::string_view text) {
    if (!text.empty() &&
        fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
        IsFsError(errno))
        return false;
    bool ok = WriteAll(file.fd, text) && ftruncate(file.fd, static_cast<off_t>(text.size())) == 0 &&
              fsync(file.fd) == 0;
    return file.Close() && ok;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

bool ReadWholeFile(const char* path, std::string& text) {
    // Non-blocking, so that opening a fifo without a writer returns at once; it is refused below.
    Descriptor file{::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return false;
    struct stat info {};
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || !Blocking(file.fd)) return false;
    std::string contents;
    try {
        contents.resize(static_cast<size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Read what the size promised plus one probe byte: a file that grows or shrinks meanwhile
    // is being rewritten, and chasing it could go on without end.
    size_t done = 0;
    for (;;) {
        char probe;
        const bool full = done == contents.size();
        const ssize_t n = full ? ::read(file.fd, &probe, 1)
                               : ::read(file.fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        if (full) return false;
        done += static_cast<size_t>(n);
    }
    if (done != contents.size()) return false;
    text = std::move(contents);
    return true;
}

bool WriteFileAtomically(const char* path, std::string_view text) {
    std::string target;
    if (!FollowLinks(path, target)) return false;
    // Opening the existing file for writing is the same permission check a plain write makes.
    Descriptor old{::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC)};
    if (old.fd < 0 && errno != ENOENT) return false;
    struct stat info {};
    if (old.fd >= 0) {
        if (fstat(old.fd, &info) != 0 || !S_ISREG(info.st_mode) || !Blocking(old.fd)) return false;
        // A new inode would take the file away from its other names.
        if (info.st_nlink > 1) return WriteInPlace(old, text);
    }

    // A short name, so that it fits wherever the file's own name fits.
    std::string temp = Beside(target, ".tolvane-XXXXXX");
    Descriptor file{mkostemp(temp.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM;
        return old.fd >= 0 && refused && WriteInPlace(old, text);
    }
    bool ok = true;
    if (old.fd >= 0) {
        // The owner first: changing it clears the set-id bits, which the mode then puts back.
        if (fchown(file.fd, info.st_uid, info.st_gid) != 0) {
            ::unlink(temp.c_str());
            return WriteInPlace(old, text);
        }
        ok = fchmod(file.fd, info.st_mode & 07777) == 0;
    } else {
        ok = fchmod(file.fd, NewFileMode()) == 0;
    }
    ok = ok && WriteAll(file.fd, text) && fsync(file.fd) == 0;
    ok = file.Close() && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        // A folder that lets the file be written but not replaced (one with the sticky bit).
        const bool refused = errno == EACCES || errno == EPERM;
        ::unlink(temp.c_str());
        return old.fd >= 0 && refused && WriteInPlace(old, text);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    Descriptor dir{::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);
    return true;
}
