#pragma once
// The tree builds with hidden visibility: only names marked here leave libsymbrel.so.
#define SYMBREL_EXPORT __attribute__((visibility("default")))
