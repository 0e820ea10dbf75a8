#pragma once
// The tree builds with hidden visibility: only names marked here leave libpellion.so.
#define PELLION_EXPORT __attribute__((visibility("default")))
