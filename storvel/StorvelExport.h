#pragma once
// The tree builds with hidden visibility: only names marked here leave libstorvel.so.
#define STORVEL_EXPORT __attribute__((visibility("default")))
