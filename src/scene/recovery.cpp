// The recovery copy of unsaved work.
#include "scene/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "scene/fileio.h"
#include "scene/pvn.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/session.h"
#include "scene/tree.h"

// How long a tick may copy (a switch for tests, support/measure.h).
long recoverystepmicroseconds = 4000;

namespace {
using Clock = std::chrono::steady_clock;
// Measured from the moment a copy was begun, not from the end of its write: one begun at 100 s and
// written by 103 s lets the next begin at 130 s. RecoveryTick ignores it while no copy exists.
constexpr double copyinterval = 30;               // seconds between copies while editing
const char* const commentstart = "Recovery of: ";

// Descriptor of this program's lock file, -1 while the lock is not held. It stays open for as long
// as the lock is wanted, because closing it gives the lock up.
int lockfd = -1;
std::string folder;

// What the last copy written holds.
struct Written {
    bool have = false;
    unsigned long long changes = 0;
    // Indexed by shape number, so the size also records how many shapes the scene had.
    std::vector<unsigned long long> revisions;
};
Written written;
Clock::time_point lastcopy;
bool failurenoted = false;

// One shape of a copy under way: what the file needs of it, copied a part per step.
struct CopiedShape {
    int shape = 0;
    unsigned long long revision = 0;
    std::string path;
    // Filled by CopyPart with points, sharp points, triangles and sides. Normals, stripes, edges,
    // centre and radius stay empty, and no side has an owner.
    std::unique_ptr<Shape> copy;
    int stage = 0;    // 0 points, 1 sharp points, 2 triangles, 3 sides, 4 done
    // Entries already copied in the current stage; 0 means the stage has yet to size its target.
    size_t at = 0;
};

// A copy being collected over several ticks. It belongs to the ticking thread until StartWrite
// moves it to the writer.
struct Snapshot {
    bool active = false;
    unsigned long long changes = 0;
    int shapecount = 0;
    std::string head;
    std::vector<CopiedShape> shapes;
    Clock::time_point started;
};
Snapshot snapshot;

// The write on its thread; `result` 0 while it runs, 1 written, 2 failed.
std::thread writer;
// Atomic because the writer stores it while a tick reads it. Each path through the thread stores
// it last, so a nonzero value means the join will be short.
std::atomic<int> result{0};
// Filled before the thread starts and read after it is joined; the thread itself does not touch
// it, so it needs no lock.
Written writing;   // what the copy being written holds
Clock::time_point writingstarted;

std::string Comment() { return std::string(commentstart) + scenefile; }

// Throws away what was copied so far and notes the revision the new copy starts from. StepSnapshot
// compares that revision on later ticks to see whether the parts still belong together.
void Restart(CopiedShape& item) {
    item.revision = shapes[item.shape]->revision;
    item.copy = std::make_unique<Shape>();
    item.stage = 0;
    item.at = 0;
}

// The next `count` entries of an array of plain records; at its end the copy goes on with the
// next stage.
template <typename T>
void CopyChunk(const std::vector<T>& from, std::vector<T>& to, CopiedShape& item, size_t count) {
    // The target gets its full size once, then each chunk fills its own range. With 150000 points
    // and a count of 65536, `at` goes 65536, 131072, and then the stage ends. An empty array ends
    // its stage on the first call, since end and size are both 0.
    if (item.at == 0) to.resize(from.size());
    const size_t end = std::min(from.size(), item.at + count);
    std::copy(from.begin() + item.at, from.begin() + end, to.begin() + item.at);
    item.at = end;
    if (end == from.size()) {
        item.stage++;
        item.at = 0;
    }
}

// Copies a part of the shape; true when it is done.
bool CopyPart(CopiedShape& item, Clock::time_point until) {
    const Shape& live = *shapes[item.shape];
    Shape& copy = *item.copy;
    constexpr size_t chunk = 16384;
    for (bool first = true; item.stage < 4; first = false) {
        // The clock is not asked before the first chunk, so each call gets something done even
        // when the time is already used up, and a large shape is sure to finish.
        if (!first && Clock::now() >= until) return false;
        switch (item.stage) {
        case 0: CopyChunk(live.points, copy.points, item, 4 * chunk); break;
        case 1:
            copy.vertexes = live.vertexes;
            item.stage = 2;
            break;
        case 2: CopyChunk(live.triangles, copy.triangles, item, 4 * chunk); break;
        case 3: {
            // Reserved up front so that push_back doesn't move the sides already copied when the
            // array grows.
            if (item.at == 0) copy.sides.reserve(live.sides.size());
            // Sides own vectors and cost more each than plain records, so a chunk is 4096 of them:
            // 10000 sides take three rounds, ending at 4096, 8192 and 10000.
            const size_t end = std::min(live.sides.size(), item.at + chunk / 4);
            for (size_t k = item.at; k < end; k++) {
                const Side& side = live.sides[k];
                // Copied field by field to leave the owner null: the live shape's address has no
                // place in a copy that another thread reads.
                Side s;
                s.visibility = side.visibility;
                s.colors = side.colors;
                s.points = side.points;
                s.triangles = side.triangles;
                copy.sides.push_back(std::move(s));
            }
            item.at = end;
            if (end == live.sides.size()) item.stage = 4;
            break;
        }
        default: break;
        }
    }
    return true;
}

std::vector<unsigned long long> LiveRevisions() {
    std::vector<unsigned long long> r(static_cast<size_t>(shapenumber()));
    for (int i = 0; i < shapenumber(); i++) r[static_cast<size_t>(i)] = shapes[i]->revision;
    return r;
}

// Asked every tick while changes are unsaved: compares in place.
bool CopyIsCurrent() {
    // The size is compared before the loop, which indexes the saved revisions by live shape
    // number.
    if (!written.have || written.changes != SceneChangeCount() ||
        written.revisions.size() != static_cast<size_t>(shapenumber()))
        return false;
    for (int i = 0; i < shapenumber(); i++)
        if (written.revisions[static_cast<size_t>(i)] != shapes[i]->revision) return false;
    return true;
}

// A file that is already gone is no error here. Clearing `written` lets the next unsaved change be
// copied without waiting for the interval.
void RemoveCopy() {
    std::error_code ignored;
    std::filesystem::remove(RecoveryPath(), ignored);
    written = Written{};
}

// Notes a failure once. The flag is cleared when a write on the thread succeeds, so a later
// failure is noted again.
void NoteFailure() {
    if (failurenoted) return;
    failurenoted = true;
    const std::string note = "Can't write the recovery copy of the scene to " + RecoveryPath() + "!";
    ReportStatus(note.c_str());
}

// Takes the result of a finished write; true when none is under way any more.
bool CollectWrite(bool wait) {
    // A thread that was joined, or not yet started, is not joinable, so this doubles as the test
    // for a write under way.
    if (!writer.joinable()) return true;
    if (!wait && result.load() == 0) return false;
    writer.join();
    if (result.load() == 1) {
        // After a failure `written` is left alone and goes on describing the last copy that
        // succeeded.
        written = std::move(writing);
        failurenoted = false;
    } else {
        NoteFailure();
    }
    lastcopy = writingstarted;
    result = 0;
    return true;
}

// Hands the finished snapshot to a new thread. The caller must have collected the previous write
// first: assigning to a std::thread that is still joinable ends the program.
void StartWrite() {
    writing.have = true;
    writing.changes = snapshot.changes;
    writing.revisions.clear();
    writing.revisions.resize(static_cast<size_t>(snapshot.shapecount), 0);
    // Has to come before the move below, which empties the snapshot's shapes.
    for (const CopiedShape& item : snapshot.shapes) writing.revisions[static_cast<size_t>(item.shape)] = item.revision;
    writingstarted = snapshot.started;
    result = 0;
    auto parts = std::make_shared<Snapshot>(std::move(snapshot));
    // Moving leaves `active` true, so the snapshot is reset explicitly; otherwise the next tick
    // would try to go on with an emptied copy.
    snapshot = Snapshot{};
    const std::string path = RecoveryPath();
    writer = std::thread([parts, path] {
        // Every shape is checked before any text is made, so one that can't be written ends the
        // attempt with the file on disk untouched.
        for (const CopiedShape& item : parts->shapes)
            if (!CanWriteShapeBlock(*item.copy)) {
                result = 2;
                return;
            }
        std::string text = std::move(parts->head);
        for (const CopiedShape& item : parts->shapes) AppendShapeBlockText(text, *item.copy, item.path);
        result = WriteFileAtomically(path.c_str(), text) ? 1 : 2;
    });
}

// Takes the head and the list of shapes in one go, along with the change count they belong to.
// Restart only notes revisions and makes empty shapes here; the bulky arrays follow in
// StepSnapshot.
void BeginSnapshot() {
    snapshot = Snapshot{};
    snapshot.active = true;
    snapshot.changes = SceneChangeCount();
    snapshot.shapecount = shapenumber();
    snapshot.started = Clock::now();
    snapshot.head = ScenePvnHead(Comment());
    std::vector<std::pair<int, std::string>> blocks;
    if (!treeiters.empty()) ListShapeBlocks(0, blocks);
    for (auto& [shape, path] : blocks) {
        CopiedShape item;
        item.shape = shape;
        item.path = std::move(path);
        Restart(item);
        snapshot.shapes.push_back(std::move(item));
    }
}

// Goes on with the copy for a few milliseconds; hands it to the writer when every shape is
// copied and none changed meanwhile.
void StepSnapshot() {
    // The head and the shape list were taken at the start, so a change to the scene makes them
    // stale and the whole snapshot is dropped. A later tick begins a new one.
    if (snapshot.changes != SceneChangeCount() || snapshot.shapecount != shapenumber()) {
        snapshot = Snapshot{};
        return;
    }
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(recoverystepmicroseconds);
    for (CopiedShape& item : snapshot.shapes) {
        // The loop runs from the first shape on every tick, so shapes already finished are checked
        // again too. StartWrite is reached in a pass that found each of them complete and at its
        // noted revision.
        if (shapes[item.shape]->revision != item.revision) Restart(item);
        if (item.stage < 4 && !CopyPart(item, until)) return;
    }
    StartWrite();
}

// Gets the process id out of a copy's name: "recovery-12.pvn" gives 12. The length test turns away
// "recovery-.pvn" and keeps the suffix position from going below zero. A name ending in
// ".pvn.damaged" fails the suffix test, so copies set aside are not offered again.
bool ParseOwner(const std::string& name, long& pid) {
    constexpr std::string_view prefix = "recovery-", suffix = ".pvn";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    pid = std::strtol(digits.c_str(), nullptr, 10);
    return true;
}

std::string PathOf(long pid, const char* suffix) {
    return RecoveryFolder() + "/recovery-" + std::to_string(pid) + suffix;
}
std::string LockPathOf(long pid) { return PathOf(pid, ".lock"); }

// Whether the program of that lock still runs: it holds the lock.
bool OwnerRuns(long pid) {
    // Opened without O_CREAT, so asking leaves no new lock file behind; a missing one counts as
    // not running. If the lock is obtained here, the close below releases it.
    const int fd = open(LockPathOf(pid).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

// Returns "" when the file can't be read or the comment doesn't start within the first 4096 bytes.
// For a text beginning "#Recovery of: /a/b.pvn", `at` is 0 and the name starts at 14: one for the
// sign, 13 for the words.
std::string SceneOf(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path.c_str(), text)) return "";
    const size_t at = text.find(std::string("#") + commentstart);
    if (at == std::string::npos || at > 4096) return "";
    const size_t start = at + 1 + std::strlen(commentstart);
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

std::string RecoveryFolder() {
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/tolvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tolvane";
}

std::string RecoveryPath() { return PathOf(getpid(), ".pvn"); }

bool StartRecovery() {
    std::error_code failed;
    std::filesystem::create_directories(RecoveryFolder(), failed);
    // A repeated call keeps the descriptor it has, and locking that again succeeds. The system
    // drops the lock when the process ends, however it ends, which is what OwnerRuns relies on.
    if (lockfd < 0) lockfd = open(LockPathOf(getpid()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockfd < 0 || flock(lockfd, LOCK_EX | LOCK_NB) != 0) {
        if (lockfd >= 0) close(lockfd);
        lockfd = -1;
        NoteFailure();
        return false;
    }
    return true;
}

void RecoveryTick() {
    if (lockfd < 0) return;
    // Nothing below runs while a write is under way, so there is one writer at a time and
    // StartWrite finds the thread joined.
    if (!CollectWrite(false)) return;
    if (!SceneHasChanges()) {
        snapshot = Snapshot{};
        if (written.have) RemoveCopy();
        return;
    }
    if (snapshot.active) {
        StepSnapshot();
        return;
    }
    if (CopyIsCurrent()) return;
    if (written.have && std::chrono::duration<double>(Clock::now() - lastcopy).count() < copyinterval) return;
    if (!CanWriteSceneTree()) return;   // the shapes are checked on the copies, on the thread
    BeginSnapshot();
    StepSnapshot();
}

bool WriteRecoveryNow() {
    // Waiting first keeps an older copy on the thread from being renamed over the newer one
    // written here.
    CollectWrite(true);
    snapshot = Snapshot{};
    std::string text = ScenePvnHead(Comment());
    ShapeSave(text, 0);
    if (!WriteFileAtomically(RecoveryPath().c_str(), text)) {
        NoteFailure();
        return false;
    }
    written = Written{true, SceneChangeCount(), LiveRevisions()};
    lastcopy = Clock::now();
    return true;
}

void FinishRecovery() {
    if (lockfd < 0) return;
    CollectWrite(true);
    if (SceneHasChanges() && CanWriteScene()) {
        if (!CopyIsCurrent()) WriteRecoveryNow();
    } else {
        RemoveCopy();
    }
    // A copy kept above now has no lock holder, so the next run finds it as an orphan. OwnerRuns
    // gives the same answer once the lock file is gone.
    close(lockfd);
    lockfd = -1;
    std::error_code ignored;
    std::filesystem::remove(LockPathOf(getpid()), ignored);
}

std::vector<OrphanRecovery> FindOrphanRecoveries() {
    std::vector<OrphanRecovery> found;
    std::error_code failed;
    // A folder that can't be opened yields no entries, and the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(RecoveryFolder(), failed)) {
        long pid = 0;
        const std::string name = entry.path().filename().string();
        // The lock of a program that ended without its copy (killed with nothing unsaved) goes.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0 &&
            ParseOwner(name.substr(0, name.size() - 5) + ".pvn", pid) && pid != getpid() &&
            !std::filesystem::exists(PathOf(pid, ".pvn")) && !OwnerRuns(pid)) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
            continue;
        }
        if (!ParseOwner(name, pid) || pid == getpid() || OwnerRuns(pid)) continue;
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found.push_back({entry.path().string(), SceneOf(entry.path().string()), static_cast<long long>(info.st_mtime)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.written > b.written; });
    return found;
}

// Finds the lock file through the process id in the copy's name; with another name just the copy
// is deleted.
void DiscardRecovery(const OrphanRecovery& orphan) {
    std::error_code ignored;
    std::filesystem::remove(orphan.path, ignored);
    long pid = 0;
    if (ParseOwner(std::filesystem::path(orphan.path).filename().string(), pid))
        std::filesystem::remove(LockPathOf(pid), ignored);
}

bool RestoreRecovery(const OrphanRecovery& orphan) {
    std::string text;
    PvnScene scene;
    if (!ReadWholeFile(orphan.path.c_str(), text) || !ParsePvn(text, scene)) {
        const std::string aside = orphan.path + ".damaged";
        std::error_code ignored;
        std::filesystem::rename(orphan.path, aside, ignored);
        const std::string message = "Can't restore the recovery copy! It is kept as " + aside + ".";
        ReportError(message.c_str());
        return false;
    }
    // Frees the text, which can be large, before the shapes are completed.
    std::string().swap(text);
    CompletePvnShapes(scene);
    InstallPvnScene(scene);
    // The order matters: the first call ties the scene to its file, the second marks it unsaved
    // again. Left as saved, the next tick would remove the copy.
    MarkSceneSaved(orphan.scene);
    MarkSceneChanged();
    // This program's copy from now on.
    CollectWrite(true);
    std::error_code failed;
    std::filesystem::rename(orphan.path, RecoveryPath(), failed);
    // After a successful rename nothing is left at the old path, so this clears away the old
    // program's lock file.
    DiscardRecovery({orphan.path, "", 0});
    if (!failed) {
        // Taken after the scene is installed and marked, so CopyIsCurrent holds and no new copy is
        // made until the next change.
        written = Written{true, SceneChangeCount(), LiveRevisions()};
        lastcopy = Clock::now();
    }
    return true;
}

// Closing the descriptor releases the lock, so StartRecovery can take it afresh; both files stay
// on disk.
void ResetRecovery() {
    CollectWrite(true);
    snapshot = Snapshot{};
    written = Written{};
    failurenoted = false;
    if (lockfd >= 0) close(lockfd);
    lockfd = -1;
}
