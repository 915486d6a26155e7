// The search for the program's data files.
#include "scene/datafiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace {
// Every lookup rebuilds the folder list and probes it in order, so the first hit wins and a file
// added during the run is found by the next call. This set is the only state kept between calls,
// and it affects the messages alone, not the result.
std::set<std::string> reported;   // missing files already named on standard error

// The folder of the running program, empty when the system does not say.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// `name` in `folder` as DataFolders lists it: the working folder's entries stay relative.
std::filesystem::path InFolder(const std::string& folder, const std::string& name) {
    // An absolute `name` replaces the folder in the join, so it is tested as it stands.
    return folder == "." ? std::filesystem::path(name) : folder / std::filesystem::path(name);
}
}  // namespace

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders = {"."};
    const auto add = [&folders](const std::filesystem::path& folder) {
        if (folder.empty()) return;
        // Normalised as text, without touching the disk, so that /usr/./share and /usr/share count
        // as one folder.
        const std::string name = folder.lexically_normal().string();
        if (std::find(folders.begin(), folders.end(), name) == folders.end()) folders.push_back(name);
    };
    const std::filesystem::path bin = ProgramFolder();
    // A program in /opt/t/bin gives /opt/t/share/tolvane.
    if (!bin.empty()) add(bin.parent_path() / "share" / "tolvane");
#ifdef TOLVANE_DATADIR
    add(TOLVANE_DATADIR);
#endif
    if (!bin.empty()) add(bin.parent_path());
    return folders;
}

std::string FindDataFile(const std::string& relative) {
    const std::vector<std::string> folders = DataFolders();
    for (const std::string& folder : folders) {
        const std::filesystem::path path = InFolder(folder, relative);
        std::error_code error;
        // With an error code, a folder that can't be examined counts as a miss instead of
        // throwing, and the search goes on.
        if (std::filesystem::exists(path, error)) return path.string();
    }
    if (reported.insert(relative).second) {
        std::string searched;
        for (const std::string& folder : folders) searched += (searched.empty() ? "" : ", ") + folder;
        std::fprintf(stderr, "tolvane: can't find %s in %s\n", relative.c_str(), searched.c_str());
    }
    return relative;
}

std::string FindDataFolder(const std::string& name) {
    for (const std::string& folder : DataFolders()) {
        const std::filesystem::path path = InFolder(folder, name);
        std::error_code error;
        // A plain file of that name is passed over.
        if (std::filesystem::is_directory(path, error)) return path.string();
    }
    return {};
}

// The next failed search for a file prints its line again.
void ResetDataFiles() { reported.clear(); }
