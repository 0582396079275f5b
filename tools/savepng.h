// Saving a bitmap as PNG with libpng's simplified API, for the tools that
// draw pictures of the game.
#pragma once

#include <allegro.h>
#include <png.h>

#include <cstring>
#include <vector>

inline bool savepng(BITMAP* picture, const char* name)
{
    std::vector<unsigned char> rgb(size_t(picture->w) * picture->h * 3);
    unsigned char* p = rgb.data();
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const int c = getpixel(picture, x, y);
            *p++ = getr(c);
            *p++ = getg(c);
            *p++ = getb(c);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture->w;
    image.height = picture->h;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, name, 0, rgb.data(), 0, nullptr) != 0;
}
