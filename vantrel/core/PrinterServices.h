#pragma once
// The application's printer and paper services: switching the application's printer, setting its paper,
// and measuring a printer's non-printable margins and paper limits for both orientations. The printing
// system is reached through CPrinterDriver (the CUPS side comes with printing); without installed
// services every query fails as it does for a printer that cannot be opened.
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class CVantrelProject;
struct CCandidatePaper;

// What a device context tells of its page, in device pixels and pixels per inch.
struct PrinterDeviceCaps {
    double physicalWidth = 0, printableWidth = 0, physicalHeight = 0, printableHeight = 0;
    double offsetX = 0, offsetY = 0, dpiX = 0, dpiY = 0;
};

// Millimetres of the portrait-held sheet.
struct PrinterMargins {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// Paper in tenths of a millimetre; orientation 1 portrait, 2 landscape; quality 0 high, 1 medium, 2 low.
struct PrinterPaper {
    int length = 0, width = 0, sizeCode = 0;
    short orientation = 1;
    int quality = 1;
};

constexpr int kUserDefinedPaper = 256;

// One of a printer's papers: its number, name and portrait size in tenths of a millimetre.
struct PrinterPaperEntry {
    int id = 0;
    QString name;
    int width = 0, length = 0;
};

// One setting of a printer's driver (a PPD option of its queue): its choices, keyword and text each, and the
// choice in force (the user's own, else the queue's default).
struct PrinterOption {
    QString keyword, text;
    QList<std::pair<QString, QString>> choices;
    QString choice;
};

// The printer of the PDF printer program, the in-process PDF writer; the empty name is that printer too.
inline const QString kPdfProgramPrinter = QStringLiteral("PDFCreator");
inline bool IsPdfProgramPrinter(const QString& name)
{
    return name.isEmpty() || name.compare(kPdfProgramPrinter, Qt::CaseInsensitive) == 0;
}
constexpr double kMaxPrinterMargin = 23.0;

// One eighth of the whole non-printable band is added to every side; a printer that reports no right or
// bottom band gets the left or 1.5 times the top offset instead. Each side at most 23 mm.
PrinterMargins ComputePrinterMargins(const PrinterDeviceCaps& caps);
// Stores the margins of one orientation (0 portrait, 1 landscape) into a record of left, right, bottom
// and top pairs; landscape sides are mapped back by the printer's turn (90 or another angle).
void StoreMargins(std::array<double, 8>& record, int orientation, int turnDegrees, const PrinterMargins& margins);

class CPrinterDriver {
public:
    virtual ~CPrinterDriver() = default;
    virtual bool HasDefaultPrinter() const = 0;
    // The printer can be opened.
    virtual bool OpenPrinter(const QString& name) = 0;
    // Makes the printer the application's printer with its current driver settings.
    virtual void SelectPrinter(const QString& name) = 0;
    // 0 no landscape, else the angle the printer turns the page by (90 or 270).
    virtual int OrientationCapability(const QString& name) = 0;
    // The device context for that paper; none when it cannot be made.
    virtual std::optional<PrinterDeviceCaps> DeviceCaps(const QString& name, const PrinterPaper& paper) = 0;
    // Largest and smallest paper (width, length) in tenths of a millimetre.
    virtual QSize LargestPaper(const QString& name) = 0;
    virtual QSize SmallestPaper(const QString& name) = 0;
    // Sets the application's printer's paper; the paper the driver made of it.
    virtual PrinterPaper MergePaper(const PrinterPaper& paper) = 0;

    // What the settings dialogs ask; a driver without printers of its own answers that nothing can be queried.
    // The printers to choose from, and the system's default printer.
    virtual QStringList PrinterNames() { return {}; }
    virtual QString DefaultPrinterName() { return {}; }
    // Where the printer prints (its device); none when it cannot be opened.
    virtual std::optional<QString> Port(const QString& name);
    // The printer's papers in its order; none when it cannot be opened.
    virtual std::optional<QList<PrinterPaperEntry>> Papers(const QString& name);
    // The paper the printer's settings choose: a listed paper's number, or number 0 with a size.
    virtual std::optional<PrinterPaperEntry> DefaultPaper(const QString& name);
    // The printer's settings with the user's own choices laid over its defaults; none when it cannot be
    // opened. The first is the paper, "PageSize": a choice for each of Papers, in that order.
    virtual std::optional<QList<PrinterOption>> Options(const QString& name);
    // Keeps `choices` (keyword, choice) as the user's own options for the printer, in place of any kept
    // before; the printer's own defaults stay as they are. False, with the reason in `error`, when a choice
    // is not the printer's or the choices cannot be stored.
    virtual bool SetUserOptions(const QString& name, const QMap<QString, QString>& choices, QString& error);
    // The application's printer and the paper it accepted (empty and none while nothing is selected).
    virtual QString CurrentPrinter() const { return {}; }
    virtual PrinterPaper CurrentPaper() const { return {}; }
};

class CPrinterPaperServices {
public:
    explicit CPrinterPaperServices(CPrinterDriver& driver) : m_driver(driver) {}

    bool ChangePrinter(const QString& name);
    bool SetPrinterPaperInfo(int length, int width, int sizeCode, short orientation, int quality);
    // Margins into the project's sheet record, paper limits into its two sizes.
    bool GetPrinterPaperInfo(CVantrelProject& project);
    // Margins into the candidate paper.
    bool GetPrinterPaperInfo(CCandidatePaper& paper);
    // The driver, for what a page of the printer looks like (a preview's page size and resolution).
    CPrinterDriver& Driver() const { return m_driver; }

private:
    bool measure(const QString& printer, PrinterPaper paper, std::array<double, 8>& record, int& turn);

    CPrinterDriver& m_driver;
};

// The installed services (not owned); null until the application installs them.
CPrinterPaperServices* PrinterPaperServices();
void SetPrinterPaperServices(CPrinterPaperServices* services);
