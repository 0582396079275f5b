// Level sets read from text, and their problems told.
#include "session/levelset.h"

#include "session/text.h"

// Refuses by the limit itself, not the length found, so every set that is too long gets the same
// line apart from its name.
std::string toolonglevelset(const std::string& name)
{
    return name + ": longer than " + std::to_string(maxlevelsetbytes) + " bytes, too long for a level set";
}

std::string levelproblemline(const std::string& name, const LevelProblem& p)
{
    std::string what = p.what;
    // A negative byte means the problem is about no single byte, so nothing is quoted.
    if (p.byte >= 0)
        what += " '" + escaped(std::string(1, char(p.byte))) + "'";
    return name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + what;
}

bool takelevelset(const char* text, std::size_t length, const std::string& name, std::vector<std::string>& errors)
{
    // A text of exactly maxlevelsetbytes is still read. A longer one never reaches readlevelset(),
    // so the built-in set is put in play here.
    if (length > maxlevelsetbytes) {
        usebuiltinlevels();
        errors.push_back(toolonglevelset(name));
        return false;
    }
    LevelProblem problems[maxlevelproblems];
    const int count = readlevelset(text, length, problems);
    for (int i = 0; i < count; ++i)
        errors.push_back(levelproblemline(name, problems[i]));
    return count == 0;
}
