#pragma once
// The tree builds with hidden visibility: only what carries TESSMOR_API leaves the library.
#define TESSMOR_API __attribute__((visibility("default")))
