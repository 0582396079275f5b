// The player's keys.
#include "files/keysfile.h"

#include "files/files.h"

#include <cstdlib>
#include <vector>

namespace {

// 64 << 10 is 65536 bytes. Loading and rebinding share this limit, so a file too large to load is
// not rewritten by a rebind either.
constexpr std::size_t maxkeysbytes = 64 << 10;

} // namespace

std::string keyspath()
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rule says.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty value fails this test too, its first character being the terminating null, and HOME
    // is tried next.
    if (config && config[0] == '/')
        return std::string(config) + "/ports/keys";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/ports/keys";
    return "";
}

void loadkeys(const std::string& path, Bindings& bindings, std::FILE* err)
{
    // Checked before readtext(), which would report a missing file as an error; having no keys
    // file is normal and stays silent.
    if (path.empty() || !present(path))
        return;
    std::string text, error;
    if (!readtext(path, maxkeysbytes, text, error)) {
        std::fprintf(err, "%s; the default keys are used\n", error.c_str());
        return;
    }
    std::vector<std::string> errors;
    bindings.read(text, path, errors);
    for (const std::string& e : errors)
        std::fprintf(err, "%s\n", e.c_str());
}

bool rebindkeys(const std::string& path, const Bindings& bindings, Actions changed, std::string& error)
{
    // The lambda works on the text changeconfig() reads under the lock, not on what loadkeys() saw
    // earlier, so lines edited since then are kept.
    return changeconfig(path, "the keys file", maxkeysbytes,
                        [&](const std::string& old) { return rebound(old, bindings, changed); }, error);
}
