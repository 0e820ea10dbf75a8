/*
 * Holds the fixed table that ties paper numbers to CUPS media names and portrait sizes, with a
 * linear search by number and one by size. The pointers and the span returned lead into this
 * constant table, so they stay valid for the whole run and callers free nothing.
 */
#include "vantrel/print/cups/PaperForms.h"

#include <array>
#include <cmath>

namespace {

constexpr double kInch = 25.4;

// Numbers must be unique and stay below kFirstUnnumberedPaper, or they would collide with those
// NumberPapers hands out. Queues made from the whole table list their papers in this order.
constexpr std::array kForms{
    PaperForm{1, "na_letter_8.5x11in", 8.5 * kInch, 11 * kInch},
    PaperForm{3, "na_ledger_11x17in", 11 * kInch, 17 * kInch},
    PaperForm{5, "na_legal_8.5x14in", 8.5 * kInch, 14 * kInch},
    PaperForm{7, "na_executive_7.25x10.5in", 7.25 * kInch, 10.5 * kInch},
    PaperForm{8, "iso_a3_297x420mm", 297, 420},
    PaperForm{9, "iso_a4_210x297mm", 210, 297},
    PaperForm{11, "iso_a5_148x210mm", 148, 210},
    PaperForm{12, "jis_b4_257x364mm", 257, 364},
    PaperForm{13, "jis_b5_182x257mm", 182, 257},
    PaperForm{24, "na_c_17x22in", 17 * kInch, 22 * kInch},
    PaperForm{25, "na_d_22x34in", 22 * kInch, 34 * kInch},
    PaperForm{26, "na_e_34x44in", 34 * kInch, 44 * kInch},
    PaperForm{33, "iso_b4_250x353mm", 250, 353},
    PaperForm{34, "iso_b5_176x250mm", 176, 250},
    PaperForm{66, "iso_a2_420x594mm", 420, 594},
    PaperForm{70, "iso_a6_105x148mm", 105, 148},
    PaperForm{88, "jis_b6_128x182mm", 128, 182},
    // No Windows number: ours, fixed.
    PaperForm{257, "iso_a0_841x1189mm", 841, 1189},
    PaperForm{258, "iso_a1_594x841mm", 594, 841},
    PaperForm{259, "iso_b3_353x500mm", 353, 500},
    PaperForm{260, "iso_b2_500x707mm", 500, 707},
    PaperForm{261, "iso_b1_707x1000mm", 707, 1000},
    PaperForm{262, "iso_b0_1000x1414mm", 1000, 1414},
};

}  // namespace

std::span<const PaperForm> PaperForms()
{
    return kForms;
}

const PaperForm* PaperFormByCode(int code)
{
    for (const PaperForm& form : kForms)
        if (form.code == code)
            return &form;
    return nullptr;
}

const PaperForm* PaperFormBySize(const QSizeF& sizeMM)
{
    // The tolerance absorbs the rounding of sizes to whole points: 842 points are 297.04 mm and
    // still match 297. Width and length are not swapped, so 297 x 210 finds nothing.
    for (const PaperForm& form : kForms)
        if (std::abs(form.widthMM - sizeMM.width()) <= 0.5 && std::abs(form.lengthMM - sizeMM.height()) <= 0.5)
            return &form;
    return nullptr;
}
