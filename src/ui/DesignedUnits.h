#pragma once
// The windows and dialogs were laid out at 120 dpi; Qt works in 96-dpi units
// and scales those to the screen itself.

namespace lorvane {

constexpr int fromDesigned(int pixels) {
    return pixels * 96 / 120;
}

}  // namespace lorvane
