#pragma once
// How Tessmor reports: an application-modal box with only OK and no caption of its own, on the calling
// thread; and the guard every export puts around its kit calls.
#include "platform/drawkit/Errors.h"

#include <QString>

namespace tessmor {

void showMessage(const QString& text);

// Runs fn; a kit error is shown (its description after `prefix`), any other exception ends fn silently.
// True when fn ran to its end.
template <class Fn>
bool guarded(Fn&& fn, const QString& prefix = {})
{
    try {
        fn();
        return true;
    } catch (const drawkit::Error& e) {
        showMessage(prefix + e.description());
    } catch (...) {
    }
    return false;
}

}  // namespace tessmor
