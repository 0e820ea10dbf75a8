#pragma once
// Paper numbers of print settings, as the Windows spooler numbers its papers (256: a user size in tenths of a
// millimetre), and the CUPS media of each. Papers Windows has no number for (A0, A1, the larger ISO B
// sizes) get fixed numbers just above the user size, the range printer drivers keep for their own papers,
// so a stored paper number means the same paper on every printer.
#include <QSizeF>
#include <span>

struct PaperForm {
    int code;
    const char* pwgName;  // the CUPS (PWG 5101.1) media name
    double widthMM, lengthMM;
};

std::span<const PaperForm> PaperForms();
const PaperForm* PaperFormByCode(int code);
// The form of that portrait size within half a millimetre; null when none.
const PaperForm* PaperFormBySize(const QSizeF& sizeMM);
