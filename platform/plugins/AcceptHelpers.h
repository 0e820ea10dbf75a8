#pragma once
// The file-accept helpers of the four format readers. AcceptFile reads a file into a new drawing document
// (one view port per recognised frame; a document without view ports when the file holds no frame) that
// the caller owns (hold it in an HlSmartPtr or append it to a store), or gives null when the file cannot be
// read: a record with code 2 that says why goes to the context's report and the context's status becomes
// -5, so the caller adds no second record. A cancelled context gives null with status -5 and no record.
// Helpers keep no state between calls: one helper per worker thread, several workers at once.
#include "platform/framework/DrawingDoc.h"

#include <QString>

class CDiggerContex;

class CFileAcceptHelper {
public:
    virtual ~CFileAcceptHelper() = default;
    CDrawingDoc* AcceptFile(const QString& path, CDiggerContex* context);

protected:
    // Reads the file; throws AcceptError when it cannot.
    virtual CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) = 0;
    virtual const char* className() const = 0;
};

// .dwg (through the kit's DWG converter) and .dxf through the drawing kit.
class CDWGFileAcceptHelper : public CFileAcceptHelper {
protected:
    CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override;
    const char* className() const override { return "CDWGFileAcceptHelper"; }
};

// .plt (HP-GL and HP-GL/2) and .emf.
class CPLTFileAcceptHelper : public CFileAcceptHelper {
protected:
    CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override;
    const char* className() const override { return "CPLTFileAcceptHelper"; }
};

// .pdf: one view port per page.
class CPDFFileAcceptHelper : public CFileAcceptHelper {
protected:
    CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override;
    const char* className() const override { return "CPDFFileAcceptHelper"; }
};

// The OVG family: .osd through the OSD reader; the other members are refused until converters exist.
class COVGFileAcceptHelper : public CFileAcceptHelper {
protected:
    CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override;
    const char* className() const override { return "COVGFileAcceptHelper"; }
};
