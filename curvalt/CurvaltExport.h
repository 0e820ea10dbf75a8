#pragma once

// The tree builds with hidden visibility; only the exported functions are marked.
#define CURVALT_EXPORT __attribute__((visibility("default")))
