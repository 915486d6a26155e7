// A locale whose decimal mark is a comma, for the tests of text that must not follow the
// process locale.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Sets LC_ALL to a locale with a decimal comma; false when the machine has none and none can be
// made. Without an installed one, de_DE.UTF-8 is compiled once into a folder under the
// temporary directory (LOCPATH then points there): made beside it and renamed into place, so
// that tests running side by side never read one half written. The caller restores "C".
inline bool UseCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "hu_HU.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) return true;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tolvane-locale";
    const fs::path made = dir / "de_DE.UTF-8";
    std::error_code error;
    if (!fs::exists(made, error)) {
        const fs::path own = fs::temp_directory_path() / ("tolvane-locale-" + std::to_string(getpid()));
        fs::create_directories(own, error);
        fs::create_directories(dir, error);
        const std::string command = "localedef -i de_DE -c -f UTF-8 " + (own / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        // localedef warns through its status about the definition itself; what it wrote decides.
        (void)std::system(command.c_str());
        if (fs::exists(own / "de_DE.UTF-8", error)) fs::rename(own / "de_DE.UTF-8", made, error);
        fs::remove_all(own, error);
        if (!fs::exists(made, error)) return false;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}
