#pragma once
// The tree builds with hidden visibility: only what carries this mark leaves libordrane.so.
#define ORDRANE_EXPORT __attribute__((visibility("default")))
