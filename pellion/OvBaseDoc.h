#pragma once
// The control's document of every kind but raster images: the OSD data model plus the opening by type,
// the temporary OSD file and its companion folder, and the objects' level ranges.
#include "pellion/PellionExport.h"
#include "platform/osd/OsdDocument.h"

#include <QString>

namespace pellion {

class CControlDocuments;

class PELLION_EXPORT COvBaseDoc : public osd::COsdDocument {
public:
    COvBaseDoc() = default;

    // Opens by the path's extension; FALSE leaves the reason in the control's last-error text where
    // there is one to give.
    bool OpenFileByType(const QString& path);
    bool LoadOsdFile(const QString& osdPath);
    bool OnOpenDocument(const QString& path);
    bool OpenDwgDocument(const QString& path);
    // Starts a process document on the group that the host's profile names ("默认显示", "工艺卡").
    int ChooseStartPage();

    // Remembers (or forgets) a dimension's highlight when the dimension lies on the current page; false when
    // it does not.
    bool HighlightDimension(int dimension, osd::COLORREF colour, bool remember);
    // The click rectangle the host set, in page units (begin and end corners).
    float m_fRectBegin[2] = {0, 0};
    float m_fRectEnd[2] = {0, 0};

    // Deletes the temporary OSD file and its companion folder.
    bool DeleteTempOsd();
    // Deletes a folder with all it holds; symbolic links are removed, never followed.
    static bool DeleteFolderTree(const QString& folder);

    CControlDocuments* m_pCtrl = nullptr;

private:
    bool OpenOsd(const QString& path);
    bool OpenConverted(const QString& path, const QString& ext);
    void SetLastError(const QString& text);
};

}  // namespace pellion
