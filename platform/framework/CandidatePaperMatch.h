#pragma once
// Look-ups over the candidate papers that the layout calls besides CCandidatePaperList::Match and the usable
// sizes of CCandidatePaper (declared with the classes; defined in CandidatePaperMatch.cpp).
#include "platform/framework/Configs.h"

// The candidate paper at index; HlErrorInvalidArgs for an index outside the list.
const CCandidatePaper& CandidatePaperAt(const CCandidatePaperList& list, int index);

// The widest paper (width as stored), enabled ones only when enabledOnly is set; -1 when there is none.
int CandidateMaxWidthPaper(const CCandidatePaperList& list, int enabledOnly);
