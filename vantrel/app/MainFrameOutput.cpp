// The main frame's commands over what printing left behind: the print statistics.
#include "vantrel/app/MainFrame.h"

#include "vantrel/core/VantrelDoc.h"
#include "vantrel/print/sum/PrintSum.h"

void CMainFrame::OnSetPrintSum()
{
    if (!m_gate.TryToDoCommandExclusively(kViewCommandWaitMs, false))
        return;
    const CVantrelDoc* task = ActiveTask();
    CPrintSum(task ? task->GetLayoutModel() : nullptr, this).exec();
}
