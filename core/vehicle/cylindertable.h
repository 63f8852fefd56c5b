#pragma once
// Brake cylinder sizes: diameter key (whole inches followed by the ASCII
// inch mark ") to cylinder area in dm^2, pi * (d * 0.127 dm)^2 rounded to
// three decimals and held in single precision.

#include <array>
#include <string_view>

namespace welkor {

struct CylinderSize {
    std::string_view key;
    float areaDm2;
};

inline constexpr std::array<CylinderSize, 6> kCylinderSizes = {{
    {"16\"", 12.972f},
    {"14\"", 9.931f},
    {"12\"", 7.297f},
    {"10\"", 5.067f},
    {"9\"", 4.104f},
    {"8\"", 3.243f},
}};

// The area of the row whose key equals the whole text byte for byte (no
// trimming, same case), tried in table order; 0 when no key matches.
float CylinderArea(std::string_view diameterText);

}  // namespace welkor
