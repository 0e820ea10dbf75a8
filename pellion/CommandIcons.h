#pragma once
// The images of the control's commands, as its toolbars and a host's markup buttons show them: the desktop
// theme's icon where a standard name fits (zoom-in, go-next, ...), with the control's own drawing as its
// fallback, and the control's drawing where none fits. The drawings are made on a 16-unit grid.
#include "pellion/PellionExport.h"

#include <QIcon>

namespace pellion {

// The image of a toolbar button or markup command id; a null icon for one without an image.
PELLION_EXPORT QIcon CommandIcon(int id);
// The control's own image (a drawing with a note), for its about box and a host's window.
PELLION_EXPORT QIcon ControlIcon();

}  // namespace pellion
