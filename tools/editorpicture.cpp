// Draws the level editor with its own drawing code, headless, and saves it as
// PNG: the editor's picture in the README.
//
//   editorpicture SETFILE LEVEL OUT.png [KEY ...]
//
// The editor opens the set on the level, waits for the solver's verdict on
// it, takes the keys (Left, Right, Up, Down, Enter, PgUp, PgDn by name; any
// other word is typed character by character), waits for the verdict again
// and draws its window, 1024 x 768.
#include "files/files.h"
#include "platform/desktop.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "screens/editor/editor.h"
#include "session/levelset.h"
#include "savepng.h"
#include "session/text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SETFILE LEVEL OUT.png [KEY ...]\n", argv[0]);
        return 2;
    }
    std::string text, errors;
    std::vector<DrawnLevel> levels;
    if (!readtext(argv[1], maxlevelsetbytes, text, errors)) {
        std::fprintf(stderr, "%s\n", errors.c_str());
        return 2;
    }
    if (!readdrawnset(text, argv[1], levels, errors)) {
        std::fputs(errors.c_str(), stderr);
        return 2;
    }
    long n;
    if (!wholenumber(argv[2], 0, long(levels.size()) - 1, n)) {
        std::fprintf(stderr, "editorpicture: no level %s\n", argv[2]);
        return 2;
    }
    if (!startheadless())
        return 1;
    BITMAP* picture = create_bitmap(editorwidth, editorheight);
    if (!picture)
        return 1;
    BitmapCanvas canvas(picture);

    EditorScreen editor(argv[1], levels, int(n));
    editor.awaitverdict();
    const struct {
        const char* name;
        int scancode;
    } named[] = {{"Left", KEY_LEFT}, {"Right", KEY_RIGHT}, {"Up", KEY_UP},     {"Down", KEY_DOWN},
                 {"Enter", KEY_ENTER}, {"PgUp", KEY_PGUP}, {"PgDn", KEY_PGDN}};
    for (int i = 4; i < argc; ++i) {
        bool found = false;
        for (const auto& k : named)
            if (std::strcmp(argv[i], k.name) == 0) {
                editor.press(Press{bindings().actionsof(InputPress{inputofkey(k.scancode), false, false},
                                                        editor.contexts()),
                                   false});
                found = true;
            }
        for (const char* c = argv[i]; !found && *c; ++c)
            editor.press(Press{0, false, static_cast<unsigned char>(*c)});
    }
    editor.awaitverdict();
    editor.draw(canvas, true);
    editor.leave();
    if (!savepng(picture, argv[3])) {
        std::fprintf(stderr, "editorpicture: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
