#pragma once
// Reads an OSD text drawing file into a COsdDocument: header and version limit, the sections and every
// record kind, macros, objects, and the drawing frame of sheet drawings.
#include "platform/osd/OsdDocument.h"
#include "platform/osd/OsdLineSource.h"

#include <functional>

namespace osd {

// Copies the drawing kept in a compound container to a file: 1 on success, 0 on failure.
using ContainerExtractor = std::function<int(const QString& container, const QString& output)>;

class COsdReader {
public:
    static constexpr float VersionLimit = 5.0f;
    static constexpr const char* VersionTooHighText = "中间文件版本过高，无法正常打开!";
    // No OSD drawing comes near this; a larger file, or one that is no regular file, is refused unread.
    static constexpr qint64 MaxFileBytes = qint64(256) << 20;

    // The document's drawing type must already hold what the opening road took from the extension
    // ("OSD" for an OSD file): only "OSD" and "XML" documents take the type that the file names.
    // Files named by object records are looked for in the companion folder m_strTempOsdPath + ".files".
    explicit COsdReader(COsdDocument& doc, ContainerExtractor extractor = {});

    bool LoadOsdFile(const QString& osdPath);
    bool LoadOsdBytes(const QByteArray& bytes);
    QString LastError() const { return m_strError; }

    bool ReadOsdHeader(COsdLineSource& file, float& version);
    void ReadOsdSections(COsdLineSource& file, float version);
    void ParseOsdRecord(const QByteArray& line, float version);
    bool FindDrawingFrame(FloatRect& outer, FloatRect& inner);
    void FindReferenceCorner();
    // The kind that a drawing type names, or current when it names none.
    static int KindFromDrawingType(const QString& type, int current);

private:
    enum class Section { None, General, Content, Pages, Entities, Objects, Source, Custom, Macros };

    // A "[" line naming no section leaves the current one.
    void SelectSection(const QByteArray& line, COsdLineSource& file);
    void ReadGeneral(COsdLineSource& file);
    void FinishDrawing();

    void ParseContent(const QByteArray& line);
    void ParsePage(const QByteArray& line);
    void ParseEntity(const QByteArray& line, float version);
    void ParseLine(const QByteArray& line);
    void ParseArc(const QByteArray& line);
    void ParseText(const QByteArray& line, float version);
    void ParseFontName(const QByteArray& line);
    void ParseTextContent(const QByteArray& line);
    void ParseBoundary(const QByteArray& line, bool fill);
    void ParseDimensionAttributes(const QByteArray& line);
    void ParseObject(const QByteArray& line);
    void ParseContainer(const QByteArray& line);
    void ParseObjectFile(const QByteArray& line);
    void ParsePlacement(const QByteArray& line);
    void ParseLineStyle(const QByteArray& line);
    void ParseMacro(const QByteArray& line);

    void AddMember(int dimension, int kind, int number);
    CInsertObject& TakeObject();
    // A file name of an object record, or the macro value that "[MDV]key" names; false when none.
    bool ObjectName(const QByteArray& raw, QByteArray& name) const;
    QString CompanionPath(const QByteArray& name) const;

    COsdDocument& m_doc;
    ContainerExtractor m_extractor;
    Section m_section = Section::None;
    QString m_strError;
    int m_nMaxDimensionUsed = 0;
};

}  // namespace osd
