#pragma once
// Paper choice among the candidate papers, and the usable sizes of a candidate paper. These are the
// operations of CCandidatePaperList and CCandidatePaper that the layout calls; they are free functions
// because the configuration classes themselves stay as the configuration module declares them.
#include "platform/framework/Configs.h"

// The candidate paper at index; HlErrorInvalidArgs for an index outside the list.
const CCandidatePaper& CandidatePaperAt(const CCandidatePaperList& list, int index);

// Usable size (mm) of a paper: its size less the printer margins and the paper's additional margins.
// turned 0: the paper as is (margin entries 0, 2 across and 4, 6 along); 1: turned (entries 1, 3 and 5, 7).
double CandidatePrintableWidth(const CCandidatePaper& paper, int turned);
double CandidatePrintableLength(const CCandidatePaper& paper, int turned);
void CandidateAdditionalMargin(const CCandidatePaper& paper, double& left, double& right, double& top, double& bottom);

// The enabled paper for a window of width x height mm, or -1 when none fits. A window fits a paper as it
// stands or turned (turned only when cannotRotate is 0 or the printer can turn the paper); roll paper
// (media type 0) has no length limit. Among the papers it fits, the one that spends the least paper on it:
// a single sheet spends its area, a roll its width times the window's length along it; ties go to the
// lower index. With autoShrink, a window that fits no paper goes to the paper that shrinks it least.
int CandidatePaperMatch(const CCandidatePaperList& list, double width, double height, int cannotRotate, int autoShrink);

// The widest paper (width as stored), enabled ones only when enabledOnly is set; -1 when there is none.
int CandidateMaxWidthPaper(const CCandidatePaperList& list, int enabledOnly);
