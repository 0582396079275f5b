// Storage for the game state declared in game.h. Everything starts at zero.
#include "game.h"

int curlevel;

int px, py;
int pm, pmdir;

bool boulder;
int bx, by, bdir;
int bsx, bsy;

bool shooting, canfire;
int sx, sy, sdir;
bool scol;

int pax, pay, padir, paon;
int pbx, pby, pbdir, pbon;

unsigned input;

int levelendtimer;

BITMAP* buffer;
SAMPLE* sound[5];
int colorkey[17];
int display[displaysize][displaysize];
int drawn[displaysize][displaysize];
bool drawnvalid;
bool framepending;
