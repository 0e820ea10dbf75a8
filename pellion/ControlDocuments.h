#pragma once
// The control's documents (the base document and the raster image document) and the state that opening a
// file sets: kind by extension, sniffing, the open by type, the background rule and the open-drawing count.
// The control's window parts (view, toolbars, tree, markup tool) follow this state.
#include "pellion/OvBaseDoc.h"
#include "pellion/OvImageDoc.h"
#include "pellion/PellionExport.h"

namespace pellion {

class CPostilTool;

class PELLION_EXPORT CControlDocuments {
public:
    // Reads the background-colour choice from the module's profile.
    CControlDocuments();
    // Deletes the temporary converted file and its companion folder.
    ~CControlDocuments();
    CControlDocuments(const CControlDocuments&) = delete;
    CControlDocuments& operator=(const CControlDocuments&) = delete;

    // Opens a file and returns the document kind, 0 on failure (the file name is then cleared).
    int OpenDocument(const QString& path, int forMarkup);
    bool OpenByExtension(const QString& path);

    // A file or folder of that name exists; one trailing separator is ignored.
    static bool FileExists(const QString& name);

    // User colour when chosen; black for DWG and IGS drawings; white otherwise.
    osd::COLORREF EffectiveBackground() const;
    // "%d,%d,%d" of red, green, blue; a missing number counts as 0, each number gives its low byte.
    static osd::COLORREF ParseColourText(const QString& text);
    // The colour as "%d,%d,%d" of red, green, blue.
    static QString ColourText(osd::COLORREF colour);

    COvBaseDoc m_baseDoc;
    COvImageDoc m_imageDoc;
    QString m_strLastError;
    QString m_strFileName;
    bool m_bFileOpened = false;
    bool m_bOpenedByLoadOsd = false;
    int m_nDocKind = 0;
    char m_cActiveDoc = 'n';   // 'n' base document, 'y' raster document
    char m_cClickState = 'n';
    short m_nDisplayMode = -1;
    float m_fZoom = 1.0f;
    bool m_bFitOnNextPaint = true;
    // Drawing switches of the control: stop the page being drawn, show the drawing frame, show opinions.
    bool m_bStopDrawing = false;
    bool m_bShowFrame = true;
    bool m_bShowMarkup = true;
    CPostilTool* m_pTool = nullptr;  // the markup tool, which draws the opinions over a page
    long m_nDwgConvertFlag = 0;  // 1: the DWG converter asks for the layout space
    QObject* m_pWindow = nullptr;  // the control's window, handed to the conversion components
    short m_nBkColorType = 0;  // 0 system default, 1 user colour
    osd::COLORREF m_crUserColor = 0;

    // The markup lists of the active document: the raster document's while a raster page is open.
    CPostilLists& ActivePostil() { return m_cActiveDoc == 'y' ? m_imageDoc.m_postil : m_baseDoc.m_postil; }

    // An open OVG (4.x and later) or DWG drawing, which the module's open-drawing count counts.
    bool CountsAsOpenDrawing() const;

private:
    // No drawing or picture the control opens comes near this.
    static constexpr qint64 MaxDocumentBytes = qint64(1) << 30;
    static bool IsOvg3xFile(QIODevice& file, const QString& ext);
};

}  // namespace pellion
