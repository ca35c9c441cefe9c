// Decibels and linear gain factors. A factor of 0 is -infinity dB (silence) and back.
#pragma once

#include <cmath>
#include <limits>

namespace sb {

inline float db_to_linear(float db) {
    return std::pow(10.0f, db / 20.0f);
}

inline float linear_to_db(float linear) {
    if (!(linear > 0.0f)) return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(linear);
}

}  // namespace sb
