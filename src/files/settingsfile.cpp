// The player's settings.
#include "files/settingsfile.h"

#include "files/files.h"
#include "files/keysfile.h"



namespace {

// 64 << 10 is 65536 bytes; loading and changing pass the same limit.
constexpr std::size_t maxsettingsbytes = 64 << 10;

} // namespace

std::string settingspath()
{
    const std::string keys = keyspath();
    // The + 1 keeps the slash: "/a/ports/keys" gives "/a/ports/settings". Without a slash, npos +
    // 1 wraps to 0 and the name stands alone.
    return keys.empty() ? "" : keys.substr(0, keys.rfind('/') + 1) + "settings";
}

GameSettings loadsettings(const std::string& path, std::FILE* err)
{
    GameSettings settings;
    // No path or no file is no error: the defaults go back without a word on err.
    if (path.empty() || !present(path))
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

bool changesettings(const std::string& path, const GameSettings& before, const GameSettings& after,
                    std::string& error)
{
    // The edit is handed over as a function of the old text, so nothing read earlier by
    // loadsettings() is written back.
    return changeconfig(path, "the settings", maxsettingsbytes,
                        [&](const std::string& old) { return changedsettings(old, before, after); }, error);
}
