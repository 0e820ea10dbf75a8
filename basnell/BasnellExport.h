#pragma once
// The tree builds with hidden visibility: only what carries this mark leaves libbasnell.so.
#define BASNELL_EXPORT __attribute__((visibility("default")))
