#pragma once
// The tree builds with hidden visibility: only what carries this mark leaves libordrane.so.
#define ORDRANE_EXPORT __attribute__((visibility("default")))
// Members of exported classes whose signatures carry the platform layer's types (the DOM nodes of the XML
// form): they stay inside the library, as every platform name does.
#define ORDRANE_INTERNAL __attribute__((visibility("hidden")))
