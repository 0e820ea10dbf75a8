#pragma once
// The tree builds with hidden visibility: only names marked here leave libbundrel.so.
#define BUNDREL_EXPORT __attribute__((visibility("default")))
