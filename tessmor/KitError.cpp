/*
 * Hands message texts to the platform's prompt service with an OK button.
 */
#include "tessmor/KitError.h"

#include "platform/system/Prompt.h"

namespace tessmor {

void showMessage(const QString& text) { sys::prompts().messageBox(text, QString(), sys::MB_OK); }

}  // namespace tessmor
