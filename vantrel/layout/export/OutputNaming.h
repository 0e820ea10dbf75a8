#pragma once
// Folder and file names of every file an export run writes: patterns from the output settings with
// placeholders filled from the drawing's properties, cleaned, made unique against what exists, optionally
// extended by the printer's name and a time stamp. Paths use "/"; a "\" in a stored pattern counts as "/".
#include <QHash>
#include <QString>

class CDiggerContex;
class CDrawingWindow;
class CInforDiggerConfig;
struct CFileOutputSettings;

// Where placeholder values come from: 0 with the value, nonzero when the name has none.
class CDrawingPropertySource {
public:
    virtual ~CDrawingPropertySource() = default;
    virtual int GetProperty(const QString& name, QString& value) const = 0;
};

// A drawing window's properties: system fields through GetSysProperty, the rest from its title blocks
// under the extraction settings.
class CWindowPropertySource : public CDrawingPropertySource {
public:
    CWindowPropertySource(const CDrawingWindow& window, const CInforDiggerConfig* config,
                          CDiggerContex* context = nullptr)
        : m_window(window), m_config(config), m_context(context) {}
    int GetProperty(const QString& name, QString& value) const override;

private:
    const CDrawingWindow& m_window;
    const CInforDiggerConfig* m_config;
    CDiggerContex* m_context;
};

enum class OutputKind { Plt, Pdf, Dwg };

// One file to name: the drawing's file and the settings of its output kind.
struct OutputNameRequest {
    OutputKind kind = OutputKind::Plt;
    QString drawingFile;                            // the drawing document's file path
    const CFileOutputSettings* settings = nullptr;  // the task's, else the user default
    QString taskTitle;                              // the whole-task name when its pattern is empty
    bool appendPrinterName = false;                 // plot files only
    QString printerName;
};

// The names one output file may take: attempt 0 the wanted name, attempt n its n-th duplicate ("_n" and the
// duplicate suffix). Each is cut to the file system's 255 bytes at the end of its stem, keeping the time
// stamp, the duplicate suffix and the extension.
struct OutputFileNames {
    QString stem;
    QString stamp;      // "_" and the time with the time option, else empty
    QString suffix;     // the duplicate suffix
    QString extension;  // with its dot
    QString Name(int attempt) const;
};

class COutputNaming {
public:
    // The process's naming state (its output-folder map); the export step queue empties it per step.
    static COutputNaming& Process();

    // The naming rule: 0 with the folder and the file name (extension included, no folder; the first of
    // `names` free now); -1 when a DWG output folder could not be created.
    int MakeOutputName(const OutputNameRequest& request, const CDrawingPropertySource& properties,
                       QString& folder, QString& name, OutputFileNames* names = nullptr);

    // Fills "[name]" placeholders; gives the number of names without a value. Values cannot add folder
    // levels: "/" and "\" in a value become "_", and a value "." or ".." becomes "_" or "__".
    static int ExpandDrawingPlaceholders(const QString& pattern, QString& out,
                                         const CDrawingPropertySource& properties);

    // Within one step every wanted folder maps to one folder that did not exist before the step.
    void MakeUniqueOutputFolder(QString& out, const QString& wanted, const QString& suffix);
    void ClearFolderMap() { m_folderMap.clear(); }

    // Names (and the folder's levels) are cut to the file system's 255 bytes, keeping the duplicate suffix and
    // the extension.
    static void MakeUniqueOutputFileName(const QString& folder, const QString& name, const QString& extension,
                                         QString& out, const QString& suffix);
    // The first of `names` that does not exist in the folder.
    static QString FirstFreeName(const QString& folder, const OutputFileNames& names);
    // "_" and the local time as yyyyMMddHHmm, from the process clock.
    static QString MakeOutputTimeStamp();
    // A free "VNTmp…" name for a temporary plot or PDF file in the folder.
    static QString MakeTempOutputName(const QString& folder, OutputKind kind);

    static QString SanitizeFileName(const QString& text);
    static QString SanitizeFolderPath(const QString& text);
    static QString Extension(OutputKind kind);

private:
    QHash<QString, QString> m_folderMap;
};
