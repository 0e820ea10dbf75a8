/*
 * Translates a TABLE_BIANHAO cell of a COvFileDef into the named properties of a COvDefField and
 * back, and carries group heads and selected parameter lists between node properties and the
 * document's tables. The converter holds no state of its own: results go into the objects passed
 * in, and each method returns 0. Writing to a document depends on its running counts, because a
 * grid column takes the current block count as its number and a summary takes the current block or
 * cell count as its key. The block or cell must therefore be counted before its fields are
 * converted.
 */
#include "ordrane/DefCellConverter.h"

#include "basnell/CappStr.h"
#include "ordrane/DefLineText.h"
#include "ordrane/DefinitionText.h"

namespace {

// Marks a virtual cell in FLEFTTOPX. The value is exact in a float, so FieldToCell can recognise
// it with a plain comparison and turn it back into 0.
constexpr float kVirtualLeftX = -10000.0f;
// Lies just above the low 8 bits of a summary key and tells block numbers from cell numbers: block
// 3 has the key 0x103, cell 3 the key 3.
constexpr int kGridColumnBit = 0x100;

// The position in the list is the cell's nDataType, so the order must stay as it is: CellToField
// looks up by index and FieldToCell searches by name.
const QStringList kDataTypes = {QStringLiteral("字符串型"), QStringLiteral("数字型"), QStringLiteral("日期型"),
                                QStringLiteral("浮点型")};
const QString kLibraryKey = QStringLiteral("库文件名");
const QString kSegmentKey = QStringLiteral("内容分段");
const QString kBomNameKey = QStringLiteral("字段名称");
const QString kBomLengthKey = QStringLiteral("字段长度");
const QString kSelected = QStringLiteral("选中参数");
const QString kCrLf = QStringLiteral("\r\n");

// Alignment codes of the file and the node's order numbers: horizontal codes 1, 3, 2 and vertical codes
// 0x10, 0x30, 0x20 are the orders 0, 1, 2.
const int kHorizontalCodes[] = {1, 3, 2};
const int kVerticalCodes[] = {0x10, 0x30, 0x20};

// For the vertical codes 0x30 gives order 1, while 0x40, which is not in the table, comes back as
// 0x40.
int orderOfCode(const int (&codes)[3], int code)
{
    for (int order = 0; order < 3; ++order)
        if (codes[order] == code)
            return order;
    return code;  // an unknown code is passed on as its bit value
}

// An order outside 0 to 2 gives 0 and so adds no bits to the combined code.
int codeOfOrder(const int (&codes)[3], int order)
{
    return order >= 0 && order < 3 ? codes[order] : 0;
}

int cellProperty(const QString& name)
{
    static const QStringList kPageCells = {QStringLiteral("共页"), QStringLiteral("第页"), QStringLiteral("总页次"),
                                           QStringLiteral("页次")};
    // indexOf gives -1 for a name not in the list, so the listed names become 1 to 4 in their
    // order.
    return int(kPageCells.indexOf(name)) + 1;  // 0 for any other name
}

// Sets the target from the property when the field has it.
template <class T, class Value>
void take(const QMap<QString, Value>& map, const char* key, T& target)
{
    const auto it = map.constFind(QString::fromLatin1(key));
    if (it != map.constEnd())
        target = T(it.value());
}

}  // namespace

int CDefCellConverter::CellToField(COvFileDef* doc, int cell, COvDefField& field, int fieldType, int& unnamedCounter)
{
    const TABLE_BIANHAO c = *doc->table_bianhao_head(cell);
    // The counter advances just for a cell without a name, and as it belongs to the caller the
    // numbering goes on from cell to cell.
    field.SetName(c.strName.isEmpty() ? QStringLiteral("!未定义%1").arg(unnamedCounter++) : c.strName);
    const auto text = [&](const char* key, const QString& value) { field.SetProperty_Str(QString::fromLatin1(key), value); };
    const auto whole = [&](const char* key, int value) { field.SetProperty_Int(QString::fromLatin1(key), value); };
    const auto real = [&](const char* key, float value) { field.SetProperty_Float(QString::fromLatin1(key), value); };

    // A caption of "!!!" counts as none. The fallback is the field's name, which may be the
    // generated one, so SetName has to come first.
    text("FCAPTION", c.strCaption.isEmpty() || c.strCaption == QStringLiteral("!!!") ? field.GetName() : c.strCaption);
    text("FEDITRSNODE", c.strRsNode);
    text("FEDITRSFIELD", c.strRsField);
    // An index outside the list gives an empty string instead of failing.
    text("FDATATYPE", kDataTypes.value(c.nDataType));
    text("FDEFAULT", c.strDefault);
    whole("FDATAPRECISION", c.nPrecision);
    whole("FDATANULL", c.nAllowNull);
    // The three edit properties are written with neutral values first, so they exist for every
    // kind; the branches below then overwrite what kinds 0, 2 and 4 need. Kind 0 without a list
    // text keeps the neutral values.
    text("FEDITSELECT", {});
    text("FEDITFORMULA", {});
    whole("FEDITSCRIPT", 0);
    if (c.nEditKind == 0 && !c.strListText.isEmpty()) {
        text("FEDITSELECT", c.strListText);
    } else if (c.nEditKind == 2) {
        whole("FEDITSCRIPT", 2);
        text("FEDITFORMULA", c.strListText);
    } else if (c.nEditKind == 4) {
        whole("FEDITSCRIPT", 1);
    }
    whole("FEDIT", c.nEditable);
    whole("FVIRTUAL", c.sVirtual);
    if (fieldType == kGridColumn && c.sVirtual) {
        real("FVIRTUALWIDTH", c.fVirtualWidth);
        // The property is one higher than the cell's value, and FieldToCell subtracts the one
        // again. The sum is made in 64 bits and clamped, so the largest int stays as it is instead
        // of overflowing.
        whole("FVIRTUALGROUPHEAD", ordrane::deftext::clampedInt(qlonglong(c.nVirtualGroupHead) + 1));
    }
    text("FFONT", c.strFont);
    real("FFONTHEIGHT", c.fFontHeight);
    real("FFONTWIDTH", c.fFontWidth);
    real("FFONTGAP", c.fFontGap);
    real("FFONTROWGAP", c.fRowGap);
    // The file keeps the right margin in the low bits, though the writer below puts the left one there:
    // the peers' files decide, so a round trip exchanges the two.
    real("FFMTGAPRIGHT", float(c.nGaps & 0xF));
    // Each gap takes four bits and so ranges from 0 to 15: 0x4321 gives right 1, left 2, top 3 and
    // bottom 4.
    real("FFMTGAPLEFT", float(c.nGaps >> 4 & 0xF));
    real("FFMTGAPTOP", float(c.nGaps >> 8 & 0xF));
    real("FFMTGAPBOTTOM", float(c.nGaps >> 12 & 0xF));
    // One byte holds both codes, the horizontal one in bits 0 to 2 and the vertical one in bits 4
    // to 7: 0x23 splits into 3 and 0x20, which are the orders 1 and 2.
    const int orders = static_cast<unsigned char>(c.cOrders);
    whole("FFONTHORDER", orderOfCode(kHorizontalCodes, orders & 0x7));
    whole("FFONTVORDER", orderOfCode(kVerticalCodes, orders & 0xF0));
    whole("FFMTPRINT", c.nPrintMode);
    text("FFMTPRINTCHAR", c.strPrintChar);
    whole("FFMTOVERFLOW", c.cOverflow);
    whole("FFMTNEWLINE", c.nNewLine);
    whole("FFMTCHARADJUST", c.nCharAdjust);
    // Two "key=value" lines packed into one property; FieldToCell takes them apart with
    // ParseKeyValueText under the same two keys.
    text("FEDITLIB", kLibraryKey + u'=' + c.strLibFile + kCrLf + kSegmentKey + u'=' + QString::number(c.cContentSegment) + kCrLf);
    text("FBOMPROPERTY", kBomNameKey + u'=' + c.strBomFieldName + kCrLf + kBomLengthKey + u'=' +
                             QString::number(c.nBomFieldLength) + kCrLf);
    // For a virtual cell the marker replaces the left edge, so its own fLeft does not reach the
    // field.
    real("FLEFTTOPX", c.sVirtual ? kVirtualLeftX : c.fLeft);
    real("FLEFTTOPY", c.fTop);
    real("FRIGHTBOTTOMX", c.fRight);
    real("FRIGHTBOTTOMY", c.fBottom);
    whole("FTYPE", fieldType);
    if (fieldType == kCell) {
        whole("FCELLPROPERTY", cellProperty(c.strName));
        whole("FCELLMACRO", 0);
    }
    whole("FFMTSHOW", 1);
    text("FFMTSHOWCHAR", {});

    // Keys compare on their low 8 bits, as the peers' files hold them: cells past 255 find no summary.
    const int key = fieldType == kGridColumn ? c.byBlockNo : cell;
    // Summary heads are numbered from 1, and the first one that matches supplies the list.
    for (int s = 1; s <= doc->m_nSummaryCount; ++s) {
        const TABLE_SUMMARY_HEAD head = *doc->table_summary_head(s);
        // Kind and number must both agree: the key 0x103 fits a grid column of block 3 but not
        // cell 3.
        if (((head.nKey & kGridColumnBit) != 0) != (fieldType == kGridColumn) || (head.nKey & 0xFF) != key)
            continue;
        QString list = kSelected + u'=';
        // A head's strings lie in consecutive slots from nFirstString on. Each is followed by a
        // comma, the last one too, as in "选中参数=A,B,".
        for (int i = 0; i < head.nStringCount; ++i)
            list += *doc->table_summary_string_head(head.nFirstString + i) + u',';
        text("FBOMCOLLET", list);
        break;
    }
    return 0;
}

int CDefCellConverter::FieldToCell(const COvDefField& field, COvFileDef* doc, TABLE_BIANHAO* cell, int fieldType)
{
    const QMap<QString, QString> texts = field.GetStringProperties();
    const QMap<QString, int> wholes = field.GetIntProperties();
    const QMap<QString, float> reals = field.GetFloatProperties();
    const auto wholeOr = [&](const char* key, int missing) { return wholes.value(QString::fromLatin1(key), missing); };
    TABLE_BIANHAO& c = *cell;

    c.strName = field.GetName();
    const QString caption = texts.value(QStringLiteral("FCAPTION"));
    c.strCaption = caption.isEmpty() ? field.GetName() : caption;
    take(texts, "FEDITRSNODE", c.strRsNode);
    take(texts, "FEDITRSFIELD", c.strRsField);
    // A missing or unknown type name gives -1 and leaves the cell's type alone.
    if (const qsizetype type = kDataTypes.indexOf(texts.value(QStringLiteral("FDATATYPE"))); type >= 0)
        c.nDataType = int(type);
    take(texts, "FDEFAULT", c.strDefault);
    take(wholes, "FDATAPRECISION", c.nPrecision);
    take(wholes, "FDATANULL", c.nAllowNull);
    // Kind 1 stands when neither a selection list nor a script value applies. The script is looked
    // at after the list and wins: 2 replaces kind and text, while 1 changes the kind and leaves a
    // list text already stored.
    c.nEditKind = 1;
    if (QString list = texts.value(QStringLiteral("FEDITSELECT")); !list.isEmpty()) {
        c.nEditKind = 0;
        // The closing line break is added before the replacement so that every entry ends in the
        // separator: "A\r\nB" becomes "A$$B$$".
        if (!list.endsWith(kCrLf))
            list += kCrLf;
        c.strListText = list.replace(kCrLf, QStringLiteral("$$"));
    }
    if (const int script = wholeOr("FEDITSCRIPT", 0); script == 2) {
        c.nEditKind = 2;
        c.strListText = texts.value(QStringLiteral("FEDITFORMULA")).trimmed();
    } else if (script == 1) {
        c.nEditKind = 4;
    }
    c.nEditable = wholeOr("FEDIT", 0);
    c.sVirtual = short(wholeOr("FVIRTUAL", 0));
    if (fieldType == kGridColumn && c.sVirtual) {
        // Takes back the one added by CellToField, again in 64 bits so that the smallest int
        // cannot overflow. Without the property the cell keeps its value.
        if (wholes.contains(QStringLiteral("FVIRTUALGROUPHEAD")))
            c.nVirtualGroupHead = ordrane::deftext::clampedInt(qlonglong(wholes.value(QStringLiteral("FVIRTUALGROUPHEAD"))) - 1);
        take(reals, "FVIRTUALWIDTH", c.fVirtualWidth);
        c.nVirtualAfterCol = 0;
        c.nVirtualSeq = 0;
    }
    if (fieldType == kCell)
        c.nCellProperty = wholeOr("FCELLPROPERTY", 0);
    take(texts, "FFONT", c.strFont);
    take(reals, "FFONTHEIGHT", c.fFontHeight);
    take(reals, "FFONTWIDTH", c.fFontWidth);
    take(reals, "FFONTGAP", c.fFontGap);
    take(reals, "FFONTROWGAP", c.fRowGap);
    // A missing gap reads as 0 and a fraction is cut off, so 2.7 counts as 2; nGaps is thus
    // rebuilt completely and keeps nothing of its former value.
    const auto gap = [&](const char* key) { return unsigned(ordrane::deftext::wholeInt(reals.value(QString::fromLatin1(key)))); };
    c.nGaps = gap("FFMTGAPLEFT") | gap("FFMTGAPRIGHT") << 4 | gap("FFMTGAPTOP") << 8 | gap("FFMTGAPBOTTOM") << 12;
    // Missing orders count as 0, which gives 1 | 0x10 = 0x11; the orders 1 and 2 give 3 | 0x20 =
    // 0x23.
    c.cOrders = char(codeOfOrder(kHorizontalCodes, wholeOr("FFONTHORDER", 0)) | codeOfOrder(kVerticalCodes, wholeOr("FFONTVORDER", 0)));
    take(wholes, "FFMTPRINT", c.nPrintMode);
    take(texts, "FFMTPRINTCHAR", c.strPrintChar);
    c.cOverflow = char(wholeOr("FFMTOVERFLOW", 0) & 0xFF);
    c.nNewLine = wholeOr("FFMTNEWLINE", 0);
    c.nCharAdjust = wholeOr("FFMTCHARADJUST", 0) & 0xFF;

    QMap<QString, QString> library;
    ordrane::ParseKeyValueText(texts.value(QStringLiteral("FEDITLIB")), library);
    c.strLibFile = library.value(kLibraryKey);
    const QString segment = library.value(kSegmentKey);
    // A missing or empty segment means 1, whereas a missing field length further down leaves the
    // cell's length untouched.
    c.cContentSegment = char(segment.isEmpty() ? 1 : CCappStr::stoi(segment));
    QMap<QString, QString> bom;
    ordrane::ParseKeyValueText(texts.value(QStringLiteral("FBOMPROPERTY")), bom);
    c.strBomFieldName = bom.value(kBomNameKey);
    if (const QString length = bom.value(kBomLengthKey); !length.isEmpty())
        c.nBomFieldLength = CCappStr::stoi(length);

    take(reals, "FLEFTTOPX", c.fLeft);
    take(reals, "FLEFTTOPY", c.fTop);
    take(reals, "FRIGHTBOTTOMX", c.fRight);
    take(reals, "FRIGHTBOTTOMY", c.fBottom);
    if (c.fLeft == kVirtualLeftX)
        c.fLeft = 0;
    c.cAreaKind = 'p';
    if (fieldType == kGridColumn) {
        // The column belongs to the block counted last. CellToField compares this number with the
        // low 8 bits of a summary key.
        c.byBlockNo = static_cast<unsigned char>(doc->m_nBlockCount);
    } else {
        // A field without a parent, or whose parent is not a cell group, counts as group type 0.
        // The node type is checked first because the cast is valid for a COvDefCellGroup alone.
        const COvDefBase* group = field.GetParent();
        const int kind = group && group->GetNodeType() == COvDefBase::kCellGroup
                             ? static_cast<const COvDefCellGroup*>(group)->get_nCellGroupType() : 0;
        c.cAreaKind = kind == COvDefCellGroup::kPublic ? 'c' : kind == COvDefCellGroup::kProcessPublic ? 'g' : 'p';
        c.byBlockNo = 0;
    }
    c.nExtraCode = 180;
    return 0;
}

int CDefCellConverter::GroupHeadsToProperty(COvFileDef* doc, COvDefBlock& block)
{
    if (doc->m_nGroupHeadCount == 0)
        return 0;
    QString text;
    for (int i = 1; i <= doc->m_nGroupHeadCount; ++i) {
        const TABLE_GROUP_HEAD& head = doc->m_groupHeads[i];
        // The real and the free text go in with one arg call, so a "%4" inside the text is not
        // taken for a place marker. A head with 1, 2, 3.5 and "abc" becomes "1,2,3.500000,abc".
        text += QStringLiteral("%1,%2,%3,%4\r\n").arg(head.nValue1).arg(head.nValue2)
                    .arg(QString::asprintf("%f", double(head.fValue)), head.strText);
    }
    block.SetProperty_Str(QStringLiteral("FGROUPHEAD"), text);
    return 0;
}

int CDefCellConverter::PropertyToGroupHeads(const COvDefBlock& block, COvFileDef* doc)
{
    // The heads already in the document are replaced, not added to.
    doc->m_nGroupHeadCount = 0;
    ordrane::KeyValueList lines;
    // A line without "=" comes back whole as the key, and the key is what gets scanned below.
    ordrane::ParseKeyValueText(block.GetProperty_Str(QStringLiteral("FGROUPHEAD")), lines);
    for (const auto& [key, value] : std::as_const(lines)) {
        if (key.isEmpty())
            continue;
        // Slots are used from 1 to kMaxGroupHeads; lines beyond that are dropped.
        if (doc->m_nGroupHeadCount >= COvFileDef::kMaxGroupHeads)
            break;
        TABLE_GROUP_HEAD& head = doc->m_groupHeads[++doc->m_nGroupHeadCount];
        // The scanner leaves targets untouched after a mismatch, so the slot is reset first, or
        // values of an earlier head would show through.
        head = TABLE_GROUP_HEAD();
        ordrane::deftext::LineScanner s(key);
        s.d(head.nValue1).lit(',').d(head.nValue2).lit(',').f(head.fValue).lit(',');
        // count() counts the three numbers and not the commas. A line that breaks off before the
        // third number keeps what was read and gets an empty text.
        head.strText = s.count() == 3 ? s.rest() : QString();
    }
    return 0;
}

int CDefCellConverter::SelectedParamsToSummary(const COvDefField& field, COvFileDef* doc, int gridColumn)
{
    const QString text = field.GetProperty_Str(QStringLiteral("FBOMCOLLET"));
    if (text.isEmpty())
        return 0;
    QMap<QString, QString> values;
    CCappStr::GetKeyValueFromString(text, kCrLf, values);
    const QString selected = values.value(kSelected);
    if (selected.isEmpty())
        return 0;
    int count = 0;
    QStringList pieces;
    CCappStr::GetStrList(selected, count, pieces, QStringLiteral(","));
    TABLE_SUMMARY_HEAD& head = *doc->table_summary_head(++doc->m_nSummaryCount);
    // Must run while the field's own block or cell is still the latest one counted, since that
    // count becomes the key CellToField searches for.
    head.nKey = gridColumn ? doc->m_nBlockCount | kGridColumnBit : doc->m_nCellCount;
    head.nStringCount = int(pieces.size());
    // Taken before the loop raises the count: with 5 strings stored, two pieces go to slots 6 and
    // 7 and the head points to 6.
    head.nFirstString = doc->m_nSummaryStringCount + 1;
    for (const QString& piece : std::as_const(pieces))
        *doc->table_summary_string_head(++doc->m_nSummaryStringCount) = piece;
    return 0;
}
