#pragma once
// What the printer catalog knows of one print queue: its papers with their printable areas, the range of
// user sizes it takes, the turn of its landscape pages and its resolution. Read from the queue's PPD (CUPS
// makes one for every permanent queue, driverless ones included); a queue without one gives its media
// through the IPP attributes, and one that tells of none (a raw queue) the standard paper forms with no
// unprintable margins.
#include "vantrel/core/PrinterServices.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr double kPointsPerMillimetre = 72 / 25.4;  // points (1/72 inch) in a millimetre

// Unprintable bands in points (1/72 inch), in the PPD's order.
struct PaperBands {
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct QueuePaper {
    int code = 0;      // the paper number (PaperForms.h); numbers from 512 for papers without one
    QString media;     // the name the queue takes as its media option
    QSizeF sizePt;     // portrait width and length
    PaperBands bands;  // of the portrait page
    QString name;      // as users see it (the PPD's text); empty: the media name
};

struct QueueDescription {
    QList<QueuePaper> papers;
    int defaultPaper = 0;  // index into papers
    bool userSizes = false;
    QSizeF minUserSizePt, maxUserSizePt;
    PaperBands userSizeBands;
    int landscapeTurn = 90;  // degrees the portrait page turns by for landscape: 90 or 270
    double dpi = 600;
    QString deviceUri;  // where the queue prints
    QList<PrinterOption> options;  // the PPD's settings but the paper (PageSize, PageRegion), their defaults chosen
};

constexpr int kFirstUnnumberedPaper = 512;

// Numbers the papers: a standard form its number, a later paper of the same form and every other paper
// kFirstUnnumberedPaper + its place.
void NumberPapers(QList<QueuePaper>& papers);

// Every standard paper form, printable to the edges, the one numbered `defaultCode` the default.
QueueDescription StandardFormsQueue(int defaultCode);

class CQueueReader {
public:
    virtual ~CQueueReader() = default;
    // None when the queue does not exist or cannot be read.
    virtual std::optional<QueueDescription> Read(const QString& name) = 0;
    // The default destination; empty when there is none.
    virtual QString DefaultQueue() = 0;
    // Every destination, in the server's order.
    virtual QStringList QueueNames() = 0;
};

// The CUPS server of CUPS_SERVER (or the client configuration's).
class CCupsQueueReader : public CQueueReader {
public:
    std::optional<QueueDescription> Read(const QString& name) override;
    QString DefaultQueue() override;
    QStringList QueueNames() override;
};
