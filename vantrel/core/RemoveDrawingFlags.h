#pragma once
// The remove confirmations' choices, kept for the whole process and never stored (all clear when the
// program starts): one set for the layout view's remove command and the drawing list's removals.
struct RemoveDrawingFlags {
    static int s_bNoAskRemoveFromLayout;  // "不再提示" of the remove dialog (1319)
    static int s_bRemoveFromTask;         // "从任务中彻底移除" of the remove dialog; also its initial state
    static int s_bNoAskRemove;            // "不再提示" of the no-printing dialog (391)
};
