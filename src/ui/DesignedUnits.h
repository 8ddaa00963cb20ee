#pragma once
// The windows and dialogs were laid out at 120 dpi with the fonts of their
// time. Qt's fonts take about that room in its logical pixels, so a designed
// number is used as logical pixels, which Qt scales up for the screen's DPI;
// scaling it down to 96 dpi as well left the main window too small for its
// tabs and names.

namespace lorvane {

constexpr int fromDesigned(int pixels) {
    return pixels;
}

}  // namespace lorvane
