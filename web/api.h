// What the C API of the web build shares: its functions kept and named as C
// for the page and for Node, and the strings it hands back.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define PORTS_API extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define PORTS_API extern "C"
#endif

// Keeps text until the next string handed back, and hands it back.
const char* give(std::string text);

// Text as a JSON string, quoted.
std::string jsonstring(const std::string& s);
