#pragma once
// The control's document of every kind but raster images: the OSD data model plus the opening by type,
// the temporary OSD file and its companion folder, and the objects' level ranges.
#include "pellion/PageTransform.h"
#include "pellion/PellionExport.h"
#include "pellion/PostilLists.h"
#include "platform/osd/OsdDocument.h"

#include <QString>
#include <memory>
#include <vector>

namespace canvas {
class DeviceContext;
}

namespace pellion {

class CArchive;
class CControlDocuments;
class CObjectLayer;
class COvcappCntrItem;
struct PluginOutcome;

// Objects and embedded items of one drawing level of a page, drawn below (levels below 0) and above
// (levels from 1) the page's entities.
class PELLION_EXPORT CLevelLayer {
public:
    virtual ~CLevelLayer() = default;
    virtual void DrawObjects(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level) = 0;
    virtual void DrawItems(canvas::DeviceContext& dc, int page, const CPageTransform& t, int level) = 0;
};

class PELLION_EXPORT COvBaseDoc : public osd::COsdDocument {
public:
    COvBaseDoc();
    ~COvBaseDoc() override;
    COvBaseDoc(const COvBaseDoc&) = delete;
    COvBaseDoc& operator=(const COvBaseDoc&) = delete;

    // Empties the document and its markup lists and frees its pictures and the objects' drawings.
    void ResetContents() override;
    // A fresh store for embedded items: the items read before are deleted.
    bool PrepareItemStorage();
    // Reads an archive of embedded items into the item list; the source version decides the form.
    void ReadEmbeddedItems(CArchive& ar);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool on = true) { m_bModified = on; }
    CObjectLayer& Objects() { return *m_objectLayer; }

    // List documents (PRJ, PIM, BOM): a group per content entry, the page mode its number.
    bool IsListDocument() const;
    // The group a page mode shows: the linked group 0 to 2 of GXK and OVT, a list document's group of that
    // number; null for none.
    const osd::PageGroup* ModeGroup(int mode) const;
    // The page mode that shows page p: the group holding it (GXK and OVT: groups 0, 1, 2 tested in that
    // order, the last match wins; list documents: their content entry's group), else `mode`.
    int ModeOfPage(int page, int mode) const;

    // Opens by the path's extension; FALSE leaves the reason in the control's last-error text where
    // there is one to give.
    bool OpenFileByType(const QString& path);
    bool LoadOsdFile(const QString& osdPath);
    bool OnOpenDocument(const QString& path);
    bool OpenDwgDocument(const QString& path);
    // Converters to OSD: each writes a new temporary OSD file through its outside converter and reads it;
    // a failure is told in a message box and in the control's last-error text.
    bool TestProcessXml(const QString& path);
    bool ConvertXmlToOsd(const QString& path);
    bool ConvertOvgToOsd(const QString& path);
    bool ConvertBomToOsd(const QString& path);
    bool ConvertAscToOsd(const QString& path);
    bool ConvertDwgToOsd(const QString& path);
    bool ConvertIgesToOsd(const QString& path);
    // Starts a process document on the group that the host's profile names ("默认显示", "工艺卡").
    int ChooseStartPage();

    // Draws the current page: the transform from the origin and scale, then the page's entities.
    void OnDraw(canvas::DeviceContext& dc);
    void DrawPage(int page, canvas::DeviceContext& dc, const CPageTransform& t, int penMode);
    // A DWG or DXF drawing, read again on every paint: no handle lives between paints.
    void DrawDwgPage(canvas::DeviceContext& dc, const osd::FloatRect& extent);
    // Remembers (or forgets) a dimension's highlight and draws its members when the dimension lies on the
    // current page (without dc only the state changes); false when it does not lie there.
    bool HighlightDimension(canvas::DeviceContext* dc, int dimension, osd::COLORREF colour, bool remember);
    // The rectangle and its two diagonals; nothing when a side is under 0.1.
    void DrawFrameRect(canvas::DeviceContext& dc, float x1, float y1, float x2, float y2, osd::COLORREF colour);

    CPageTransform m_transform;
    float m_fPageExtent[4] = {0, 0, 0, 0};  // current page at the last draw: min x, min y, max x, max y
    CLevelLayer* m_pLevels = nullptr;  // the document's own object layer unless replaced
    std::vector<std::unique_ptr<COvcappCntrItem>> m_items;
    // The click rectangle the host set, in page units (begin and end corners).
    float m_fRectBegin[2] = {0, 0};
    float m_fRectEnd[2] = {0, 0};

    // Deletes the temporary OSD file and its companion folder.
    bool DeleteTempOsd();
    // Deletes a folder with all it holds; symbolic links are removed, never followed.
    static bool DeleteFolderTree(const QString& folder);

    CControlDocuments* m_pCtrl = nullptr;
    CPostilLists m_postil;  // the markup files loaded over this document and their opinions

private:
    bool DrawStopped(const char* trace) const;
    // The opinions of the displayed page over what is drawn, while markup is shown.
    void DrawMarkup(canvas::DeviceContext& dc, const CPageTransform& t);
    int DimensionView(int dimension);
    int PenModeOf(int dimension, int penMode);
    void DrawLevels(canvas::DeviceContext& dc, int page, const CPageTransform& t, int from, int to);
    bool OpenOsd(const QString& path);
    bool OpenConvertedProcess(const QString& path);
    void SetLastError(const QString& text);
    // Shows the text and replaces (or appends to) the control's last-error text.
    void ReportConverter(const QString& text, bool append, const QString& caption = {}, unsigned style = 0);
    bool MakeTempOsdName();
    struct PluginTexts;
    bool PluginRan(const PluginOutcome& outcome, const PluginTexts& texts);
    struct TrangelTexts;
    bool ConvertThroughTrangel(const QString& path, const TrangelTexts& texts);
    void ReadItemArchives();
    void SetLevelRanges();
    // The levels, in order and each once, of the page's objects and embedded items.
    std::vector<int> UsedLevels(int page);

    std::unique_ptr<CObjectLayer> m_objectLayer;
    bool m_bModified = false;
};

}  // namespace pellion
