#pragma once
// The printer driver of the PDF writer: the printer "PDFCreator" (any case) and the empty name. It takes any
// user paper and prints to the paper's edges.
#include "vantrel/core/PrinterServices.h"

class CPdfWriterPrinterDriver : public CPrinterDriver {
public:
    // 5080 mm square: the 200-inch page side that PDF 1.x readers accept (14,400 points).
    static constexpr int kLargestPaper = 50800;
    // 10 mm square: any smaller paper holds no drawing worth printing (PDF itself allows about 1 mm).
    static constexpr int kSmallestPaper = 100;

    bool HasDefaultPrinter() const override { return true; }
    bool OpenPrinter(const QString& name) override;
    void SelectPrinter(const QString& name) override;
    int OrientationCapability(const QString& name) override;
    // The paper at the PDF device's resolution, all of it printable.
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString& name, const PrinterPaper& paper) override;
    QSize LargestPaper(const QString& name) override;
    QSize SmallestPaper(const QString& name) override;
    // The paper as given: the writer makes any size.
    PrinterPaper MergePaper(const PrinterPaper& paper) override;

    const QString& SelectedPrinter() const { return m_selected; }

private:
    QString m_selected;
};
