#pragma once
// A PDF file as the PDF reader module reads it. The module (poppler and the fifteen libraries it brings) is
// loaded on the first PDF a process opens, so the program and the tools start without it.
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

namespace plugins {

// A word of a page and its box in points, y downwards from the page's top.
struct PdfWord {
    QString text;
    QRectF box;
};

// One opened document; used by one thread at a time.
class PdfFile {
public:
    virtual ~PdfFile() = default;
    virtual int pageCount() const = 0;
    // The page's size in points; empty for a page that cannot be read.
    virtual QSizeF pageSize(int page) const = 0;
    // Paints the page as vectors at 72 dpi (one unit a point, y downwards); nothing for a page that cannot be read.
    virtual void render(int page, QPainter& painter) const = 0;
    virtual QList<PdfWord> words(int page) const = 0;
};

// Opens a PDF file through the module; throws AcceptError for a file that cannot be read, a locked one, or
// when the module cannot be loaded.
std::unique_ptr<PdfFile> openPdf(const QString& path);

// The entry point the module exports: the file, or null with the reason the reader gives.
using OpenPdfFunction = PdfFile* (*)(const QString& path, QString& reason);
inline constexpr char kOpenPdfSymbol[] = "vantrelOpenPdf";
inline constexpr char kPdfModuleName[] = "libvantrel_pdfreader.so";

}  // namespace plugins
