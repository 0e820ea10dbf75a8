/*
 * Maps export option bits to steps in table order, not by step number: 0x7 gives 3, 1, 2.
 */
#include "vantrel/core/ExportRequests.h"

QList<int> ExportStepsForOptions(unsigned options)
{
    static constexpr std::pair<unsigned, int> kOrder[] = {
        {kExportPdf, kExportStepPdf}, {kExportPlt, kExportStepPlt}, {kExportDwg, kExportStepDwg}};
    QList<int> steps;
    for (const auto& [bit, step] : kOrder)
        if (options & bit)
            steps.append(step);
    return steps;
}
