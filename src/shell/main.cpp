#include "game.h"

int main()
{
    init();
    return mainloop();
}
END_OF_MAIN()
