#pragma once
// The object store of one task: the framework's store plus the task's own lists. Every successful append
// or remove marks the owning document modified; slots 4 to 6 write and read the task file (TaskFile.cpp).
#include "platform/framework/InforProject.h"
#include "platform/framework/QMGeometry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDrawingDoc;
class CDrawingWindow;
class CHostAppProgressMeter;
class CProjectOwner;
class CReport;
class QFile;
class QIODevice;

class CVantrelProject : public CInforProject {
public:
    CVantrelProject();
    ~CVantrelProject() override;

    // Slots 0-3: the store's operations; a successful one marks the owning document modified.
    CInforDbStub* AppendInforObject(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle) override;
    CInforDbStub* AppendInforObject(CInforObject* object) override;
    int RemoveInforObject(CInforDbObjectID id) override;
    int RemoveInforObject(CInforObject* object) override;
    // Slots 4-6: one object record, one cross-reference entry, one object read back (TaskFile.cpp).
    qint32 SaveObject(const CInforDbObjectID& id, CDiggerContex* context) override;
    qint64 WriteXrefEntry(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle,
                          CDiggerContex* context) override;
    int LoadObject(CInforDbObjectID& id, CDiggerContex* context) override;

    // The task file. Save replaces the file only once the new one is complete; failures are reported into
    // the context (status -5). Load reports a file that cannot be opened and throws HlError for the rest.
    void Save(CDiggerContex* context, const QString& path);
    void Load(CDiggerContex* context, const QString& path);
    // The task file for Read, through the checked road (a regular file, no larger than the file's 32-bit
    // offsets reach): null when refused, reported into the context as code 2 with the path and why, from
    // `where`.
    static std::unique_ptr<QFile> OpenTaskFile(CDiggerContex* context, const QString& path, const char* where);
    // The same on an open device (Save's and Load's work; benchmarks and the fuzz target use them). Write
    // gives true when the whole file was written.
    bool Write(CDiggerContex* context, QIODevice& file);
    void Read(CDiggerContex* context, QIODevice& file);

    // Sets the store up for a new or opened task: the framework's trailer and configurations from the
    // user's current settings, one configuration of each plug-in class and the catalog. Negative on failure.
    int InitialProject();
    // Removes a window, and every other window that shows its view port, from the task's lists (the others
    // also from the store). 1 when anything was removed; 0 also when the requested rebuild of the product
    // structure failed.
    int RemoveDrawingWindow(CDrawingWindow* window, bool destroy, CDiggerContex* context, bool rebuild);
    // Removes a drawing file and its windows from the task; the number of windows removed.
    int RemoveDrawingDocument(CDrawingDoc* document, bool destroy, CDiggerContex* context, bool rebuild);
    // Builds the product structure again from every drawing window, reporting into the context (may be
    // null). 0, or -1 when the task has no product structure or a window could not be added.
    int RebuildProductStructure(CDiggerContex* context);
    // Reads the printers' paper data through the installed printer services: the print settings' printer
    // (0, or 1 when it failed) or, in candidate-paper mode, every paper in use (the number that failed,
    // which are taken out of use). -1 without print settings or candidate paper list. Without installed
    // services nothing is read and nothing changes.
    int RefreshPaperInfo();
    // The drawing file of that path (SameDrawingPath); not held: valid while the store holds it.
    CDrawingDoc* FindDrawingDoc(const QString& path) const;

    int ContainsSelectedDrawingWindow(const CInforObject* window) const;
    int ContainsSelectedProductNode(const CInforObject* node) const;
    int ContainsSelectedDrawingDoc(const CInforObject* document) const;

    // The task file keeps a drawing file's path only: reading a task file reads each drawing file again
    // through this reader, which gives the document, or null after adding why it could not to `records`.
    // Several files are read on several threads at once, without a meter (the status bar shows one file's
    // progress); their records are written out on the reading thread in the files' order.
    using DrawingFileReader =
        std::function<HlSmartPtr<CDrawingDoc>(const QString& path, CReport& records, CHostAppProgressMeter* meter)>;
    void SetDrawingFileReader(DrawingFileReader reader) { m_readDrawingFile = std::move(reader); }
    // Output of a released drawing reads its file again through this reader (ReadDrawingAgain), on any
    // thread: it gives the document, or null after adding why it could not to the report.
    using DrawingAgainReader = std::function<HlSmartPtr<CDrawingDoc>(const QString& path, CReport* report)>;
    void SetDrawingAgainReader(DrawingAgainReader reader) { m_readDrawingAgain = std::move(reader); }
    HlSmartPtr<CDrawingDoc> ReadDrawingAgain(const QString& path, CReport* report) const override;
    // Set before reading a task file: the store keeps the drawing files to read again and their windows
    // instead of reading them, and the caller reads them (the task document, on the engine's workers) and
    // hands each in with DrawingReadBack, then calls EndDrawingReadBack. Meanwhile the layout list holds
    // only the laid-out windows whose drawing has come.
    void SetReadDrawingsLater(bool later) { m_bReadLater = later; }
    // The stored paths of the drawing files still to read, each path once, in the order of its later record.
    QStringList DrawingsToRead() const;
    // The drawing file at that place of DrawingsToRead, read: its document is bound with the windows that
    // show its view ports, unless it lacks one of them (one code 18 line into the context's report). False
    // when it was not bound.
    bool DrawingReadBack(qsizetype file, HlSmartPtr<CDrawingDoc> document, CDiggerContex* context);
    // No more drawings come: the windows of files not read keep their stored fields without a view port and
    // leave the layout and the store, as after reading at once.
    void EndDrawingReadBack(CDiggerContex* context);
    bool IsReadingDrawingsBack() const { return !m_storedWindows.isEmpty() || !m_storedFiles.isEmpty(); }

    void SetOwner(CProjectOwner* owner) { m_pOwner = owner; }
    CProjectOwner* Owner() const { return m_pOwner; }
    // An edit of what the task saves: the owning document asks about it on close and 保存 writes it.
    void MarkModified();

    QList<CInforDbObjectID> m_drawingDocs;
    QList<CInforDbObjectID> m_drawingWindows;
    QList<CInforDbObjectID> m_printedWindows;
    CInforDbObjectID m_idProductStructure;
    QList<CInforDbObjectID> m_bomTables;
    int m_nTaskType = 0;
    bool m_bDigInformation = false;
    // Printer margins (mm) of the task's paper: four pairs of portrait and landscape values.
    std::array<double, 8> m_sheetMargins{};
    QMSize m_maxPaperSize{297, 420};
    QMSize m_minPaperSize{297, 420};
    QList<CInforDbObjectID> m_selectedProductNodes;
    QList<CInforDbObjectID> m_selectedDrawingDocs;
    QList<CInforDbObjectID> m_selectedDrawingWindows;

private:
    void dropFromWindowLists(CInforDbObjectID id);
    void removeFromStore(CInforDbObjectID id);
    int initialProductStructure();
    int initialPluginConfigs();
    int initialCatalog();
    bool productStructureHasUnits() const;
    // Reading back drawings (DrawingReadBack.cpp): what a drawing record and a window's view port are.
    struct StoredWindow {
        CInforDbObjectID id;
        HlSmartPtr<CDrawingWindow> window;
        int viewPort;
        QString label;
    };
    struct StoredDrawingFile {
        CInforDbObjectID id;
        QString path;
    };
    int rememberDrawingFile(const CInforDbObjectID& id, const xml::FlatNode& object);
    bool rememberWindow(const CInforDbObjectID& id, CInforObject& object, const xml::FlatNode& node);
    void writeViewPortPlace(const CInforObject& object, xml::TextWriter& content) const;
    std::vector<HlSmartPtr<CDrawingDoc>> readDrawingFiles(const QList<StoredDrawingFile>& files) const;
    void readDrawingsBack(CDiggerContex* context);
    void holdLayout();
    bool bindDrawing(const StoredDrawingFile& file, const HlSmartPtr<CDrawingDoc>& document, CDiggerContex* context);
    void leaveUnread(CDiggerContex* context);

    CProjectOwner* m_pOwner = nullptr;
    DrawingFileReader m_readDrawingFile;
    DrawingAgainReader m_readDrawingAgain;
    QList<StoredDrawingFile> m_storedFiles;  // while reading a task file
    QList<StoredWindow> m_storedWindows;
    QHash<QString, QList<qsizetype>> m_windowsOfFile;  // stored windows by their file's normalized path
    bool m_bReadLater = false;
    QList<CInforDbObjectID> m_heldLayout;  // the layout list while its drawings are read later
};
