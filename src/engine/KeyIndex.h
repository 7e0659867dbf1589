#pragma once

// Key index: 0..11 major on that tonic, 12..23 natural minor on index - 12, -1 no key;
// triads are numbered the same way. Pitch class: 0..11 with 0 = C.
constexpr int numPitchClasses = 12;
constexpr int numKeys = 2 * numPitchClasses; // 12 major then 12 minor
constexpr int noKey = -1;
