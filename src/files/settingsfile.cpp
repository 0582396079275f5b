// The player's settings.
#include "files/settingsfile.h"

#include "files/files.h"
#include "files/keysfile.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

constexpr std::size_t maxsettingsbytes = 64 << 10;

} // namespace

std::string settingspath()
{
    const std::string keys = keyspath();
    return keys.empty() ? "" : keys.substr(0, keys.rfind('/') + 1) + "settings";
}

GameSettings loadsettings(const std::string& path, std::FILE* err)
{
    GameSettings settings;
    struct stat info;
    if (path.empty() || (stat(path.c_str(), &info) != 0 && errno == ENOENT))
        return settings;
    std::string text, error;
    if (!readtext(path, maxsettingsbytes, text, error)) {
        std::fprintf(err, "%s; the default settings are used\n", error.c_str());
        return settings;
    }
    std::vector<std::string> errors;
    readsettings(text, path, settings, errors);
    for (const std::string& e : errors)
        std::fprintf(err, "%s\n", e.c_str());
    return settings;
}

bool savesettings(const std::string& path, const GameSettings& settings, std::string& error)
{
    if (path.empty()) {
        error = "no place for the settings: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!makedirs(directoryof(path))) {
        error = directoryof(path) + ": cannot make the directory";
        return false;
    }
    return replacefile(path, settingstext(settings), error);
}

bool savekeysfile(const std::string& path, const Bindings& bindings, std::string& error)
{
    if (path.empty()) {
        error = "no place for the keys file: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!makedirs(directoryof(path))) {
        error = directoryof(path) + ": cannot make the directory";
        return false;
    }
    return replacefile(path, bindings.text(), error);
}
