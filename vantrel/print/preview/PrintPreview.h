#pragma once
// The layout view's print preview. Before it starts, the printer and the paper of the first sheet are
// selected through the application's printer services, so that the pages have the right size; the view's
// sheets are then printed by the print run with its current print task index -1 on a preview device, one
// sheet per page, each page with its own printer and paper set-up. While the preview is shown the
// drawing-list tree cannot be used; when it ends the panes are enabled again and the layout re-arranged.
#include "vantrel/print/preview/PreviewPageDevice.h"

#include <vector>

class CExportHost;
class CLayoutModel;
class CPrintRun;
class CPrinterPaperServices;
class PrintSheet;
struct CCandidatePaper;

// The drawing-list tree of the main frame's drawing list pane.
class CDrawingListTree {
public:
    virtual ~CDrawingListTree() = default;
    virtual void EnableTree(bool enable) = 0;
};

class CPrintPreview;

// What the preview needs of the main frame.
class CPreviewFrame {
public:
    virtual ~CPreviewFrame() = default;
    // Null while the frame has no drawing list pane.
    virtual CDrawingListTree* DrawingListTree() = 0;
    // Enables the drawing properties pane, and its properties 4 to 6 when its grid holds at least seven.
    virtual void EnableDrawingProperties() = 0;
    // Shows the preview's pages; false when the preview cannot start. Closing the shown preview calls
    // OnEndPrintPreview.
    virtual bool DoPrintPreview(CPrintPreview& preview) = 0;
};

class CPrintPreview {
public:
    // `run` is the view's print run, on `layout` with `host`.
    CPrintPreview(CLayoutModel& layout, CExportHost& host, CPrintRun& run, CPreviewFrame& frame);

    // The print preview command: false when the paper could not be set (quietly) or the preview could not
    // start (with the framework's message).
    bool OnFilePrintPreview();
    // The end of the shown preview.
    void OnEndPrintPreview();

    const std::vector<CPreviewPage>& Pages() const { return m_pages; }
    // The printer the preview selected last; empty before.
    const QString& Printer() const { return m_printer; }

private:
    CPrinterPaperServices* Printers() const;
    const CCandidatePaper* CandidatePaper(const PrintSheet& sheet) const;
    // The paper code of a sheet: a user size for PDF, else the candidate paper's or the print settings'.
    int PaperCode(const CCandidatePaper* candidate) const;
    bool IsPdfTask() const;
    bool SelectPrinter(const QString& name);
    void SelectPdfPrinter();
    // The printer and paper of the first sheet; false when the paper cannot be set.
    bool SetFirstPaper();
    // The paper set-up of page `page` (1-based) before it is printed.
    void PreparePage(CPreviewPageDevice& device, int page);
    void RenderPages();

    CLayoutModel& m_layout;
    CExportHost& m_host;
    CPrintRun& m_run;
    CPreviewFrame& m_frame;
    QString m_printer;
    PrinterPaper m_paper;
    std::vector<CPreviewPage> m_pages;
};
