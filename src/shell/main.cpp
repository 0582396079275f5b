#include "game.h"
#include "shell.h"

int main(int argc, char** argv)
{
    const int status = prepare(argc, argv);
    if (status >= 0)
        return status;
    init();
    return mainloop();
}
END_OF_MAIN()
