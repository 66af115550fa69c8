#pragma once

namespace vemo {

// Window and control sizes are designed in twips; the screen shows 15 twips to a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace vemo
