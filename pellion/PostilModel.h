#pragma once
// The markup records: one loaded markup file, an opinion with its leader points and replies, and the text
// form of an opinion as one group of lines of a markup file.
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace pellion {

// Markup times: local time to the minute.
PELLION_EXPORT QString PostilTimeNow();

// One loaded markup file with its reviewer, colour and rights.
struct PELLION_EXPORT CPostilFileInfo {
    enum StateBits { Modified = 1, SavedSinceLoad = 2 };

    int m_nFileId = -1;
    QString m_strUserId;
    QString m_strUserName;
    int m_nShown = 1;
    osd::COLORREF m_crColor = 0;
    QString m_strPath;
    QString m_strColor;  // "RGB(%d,%d,%d)"
    int m_nMayMarkup = 0;
    int m_nMayReply = 0;
    int m_nMayReadReplies = 0;
    int m_nMain = 0;
    int m_nFilterDefault = 0;
    QString m_strExtParameters;
    int m_nState = 0;

    // Colour from "RGB(%d,%d,%d)": missing numbers count as 0, each number keeps its low 8 bits.
    void SetColourText(const QString& text);
};

struct PELLION_EXPORT CPostilLeaderPoint {
    enum Region : short { Dot = 0, Arrow = 1, Ellipse = 2, Rectangle = 3, None = 4 };

    float m_fX = 0, m_fY = 0;
    short m_nRegion = Dot;
    float m_fRadiusX = 0, m_fRadiusY = 0;

    bool operator==(const CPostilLeaderPoint&) const = default;
};

struct PELLION_EXPORT CPostilReply {
    enum QuickState : short { Agreed = 0, Modified = 1, NotAccepted = 2 };

    int m_nStored = 0;
    short m_nIndex = 0;
    QString m_strReplier;
    QString m_strTime;
    short m_nQuickState = Agreed;
    QString m_strText;

    // 0 the index, 1 replier, 2 time, 3 quick state as its text, 4 text; others empty.
    QString ColumnText(int column) const;
    // What the reply dialog compares: all but the stored flag.
    bool SameContent(const CPostilReply& other) const;
    static QString QuickStateText(int state);
};

class PELLION_EXPORT CPostilOpinion {
public:
    static constexpr float DefaultHeight = 10.0f;
    static const QString DefaultFont;

    // Appends the opinion's lines (P, F, T, K, N, D..., r and R per reply), each ended by a line feed.
    void TextWrite(QByteArray& buffer) const;
    // Reads one group of lines joined by line feeds; false for fewer than five lines.
    bool TextRead(const QByteArray& group);
    // 0 author, 1 time, 2 text; others empty.
    QString ColumnText(int column) const;
    void MarkRepliesStored();

    float m_fBoxAsRead[4] = {0, 0, 0, 0};
    short m_nFileId = -1;
    int m_nSerial = -1;  // wider than a short, so a store past 32767 opinions never wraps
    short m_nDisplayMode = -1;
    short m_nPage = -1;
    short m_nReserved = 0;
    float m_fLeft = 0, m_fTop = 0, m_fRight = 0, m_fBottom = 0;
    float m_fHeight = DefaultHeight;
    QString m_strFont = DefaultFont;
    QString m_strAuthor;
    QString m_strTime;
    QString m_strText;
    std::vector<CPostilLeaderPoint> m_points;
    std::vector<CPostilReply> m_replies;
};

// Texts as markup files keep them: GBK bytes as two lowercase hex digits each, separated by commas.
PELLION_EXPORT QByteArray HexText(const QString& text);
// Pieces of one or two hex digits (either case) give one byte each; an empty or other piece ends the text.
PELLION_EXPORT QString TextOfHex(QByteArrayView field);

}  // namespace pellion
