#include "image/Levels.h"

#include <cmath>

uint8_t LevelsValue(int v, int inBlack, int inWhite, double gamma, int outBlack, int outWhite)
{
    if (v < inBlack)
        return static_cast<uint8_t>(outBlack);
    if (v >= inWhite)
        return static_cast<uint8_t>(outWhite);
    double x = std::pow(static_cast<double>(v - inBlack) / (inWhite - inBlack), gamma) *
                   (outWhite - outBlack) + outBlack;
    if (x < 0.0)
        x = 0.0;
    if (x > 255.0)
        x = 255.0;
    return static_cast<uint8_t>(x);
}

void LevelsTable::Build(uint32_t inBlack, uint32_t inWhite, const float gammas[3],
                        uint32_t outBlack, uint32_t outWhite)
{
    inputBlack = inBlack;
    inputWhite = inWhite;
    outputBlack = outBlack;
    outputWhite = outWhite;
    for (int c = 0; c < 3; ++c)
        gamma[c] = gammas[c];
    valid = 1;

    uint8_t* tables[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        int ib = PackedChannel(inBlack, c), iw = PackedChannel(inWhite, c);
        int ob = PackedChannel(outBlack, c), ow = PackedChannel(outWhite, c);
        float g = gammas[c];
        if (ow < ob || ib >= iw || g < 0.0f || std::isnan(g)) {
            valid = 0;
            return;
        }
        for (int v = 0; v < 256; ++v)
            tables[c][v] = LevelsValue(v, ib, iw, g, ob, ow);
    }
    for (int v = 0; v < 256; ++v)
        reserved[v] = static_cast<uint8_t>(v);
}
