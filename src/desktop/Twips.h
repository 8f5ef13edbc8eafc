#pragma once

namespace tally::desktop {

// Designed sizes and positions are in twips; at 96 dots per inch 15 twips
// make one device-independent pixel. Rounded to the nearest pixel (half away
// from zero), so 1300 twips become 87 pixels and -300 become -20.
inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

} // namespace tally::desktop
