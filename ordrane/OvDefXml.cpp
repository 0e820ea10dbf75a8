// The XML form of table definitions: a template with its table groups, and a library ("表格库") holding the
// full definition of every table the written templates refer to.
#include "ordrane/OvCappTableDef.h"
#include "ordrane/ResultCodes.h"
#include "ordrane/OutsideFile.h"
#include "ordrane/XmlUtils.h"
#include "platform/system/Paths.h"

#include <cmath>

using namespace ordrane::codes;

namespace {

const QString kId = QStringLiteral("ID");
const QString kRoot = QStringLiteral("OrvaneCAPP表格定义");
// The path starts at the document root, so it finds the library from whichever node of the
// document the query is run on.
const QString kLibrary = QStringLiteral("/OrvaneCAPP表格定义/表格库");
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?>");

// A table-definition file from outside, read through the checked road: nothing when it is missing or no
// regular file of at most 64 MB.
std::optional<QByteArray> definitionFile(const QString& path)
{
    // An empty path is answered before normalizing it, so it counts as a missing file.
    return path.isEmpty() ? std::nullopt : ordrane::ReadOutsideFile(sys::path::normalized(path), ordrane::kMostDefinitionBytes);
}

// A node the document cannot give (a missing element, a name it refuses): the DOM's error.
struct XmlFault {};

// Guards each DOM step whose result is used next. A null node becomes an exception here, and the
// Serialize methods turn that into kXmlError, so the helpers need no result codes of their own.
xml::Node need(xml::Node node)
{
    if (node.isNull())
        throw XmlFault{};
    return node;
}

// Tests for a part of the name, not for equality: "单格组" also contains "单格" and "表格组" contains
// "表格". A caller that may meet both must test the longer word first.
bool named(const xml::Node& element, const char* word)
{
    return element.name().contains(QString::fromUtf8(word));
}

// A node's element: its identifier and its property elements.
xml::Node appendNode(xml::Node parent, const char* name, const COvDefBase& node)
{
    xml::Node element = need(need(parent).appendElement(QString::fromUtf8(name)));
    element.setAttribute(kId, node.GetID());
    ordrane::SavePropertiesToXml(node, element);
    return element;
}

// The identifier is an attribute and not a property element, so it has to be read separately from
// the properties.
void readId(const xml::Node& element, COvDefBase& node)
{
    node.SetID(ordrane::GetNodeAttribute(element, kId));
}

// Every child element is a property element.
void readProperties(const xml::Node& element, COvDefBase& node)
{
    for (const xml::Node& child : element.childElements())
        ordrane::LoadPropertyFromXml(child, node);
}

// Turns the result code of a nested Serialize back into the exception, so a fault deep in the tree
// ends the whole walk. Zero and positive results pass.
void check(int result)
{
    if (result < 0)
        throw XmlFault{};
}

// The root, "版本号" and an empty library.
xml::Node newDefinitionDocument(xml::Document& doc)
{
    // The library must exist before a template is written, because writeTemplate looks it up and
    // faults without it.
    xml::Node root = need(doc.createRoot(kRoot));
    need(root.appendElement(QStringLiteral("版本号"))).setText(QStringLiteral("1.0"));
    need(root.appendElement(QStringLiteral("表格库")));
    return root;
}

// Rows of a block read from XML: its height over the row height in single precision, a rest above one half
// rounding up.
int xmlBlockRowCount(const COvDefBlock& block)
{
    const float height = block.GetProperty_Float(QStringLiteral("FROWHEIGHT"));
    // Written as a negation so that NaN is turned away together with zero and negative heights,
    // before the division.
    if (!(height > 0.0f))
        return 0;
    const float f = (block.GetProperty_Float(QStringLiteral("FLEFTTOPY")) -
                     block.GetProperty_Float(QStringLiteral("FRIGHTBOTTOMY"))) / height;
    // Traced for a row height of 10: an extent of 207 gives f = 20.7, n = 20 and a rest of 0.7, so
    // 21 rows; 204 leaves a rest of 0.4 and stays at 20; 209.5 gives n = 21 at once through the
    // added 0.1, with a rest of 0.05.
    int n = int(f + 0.1f);
    const float d = std::abs(f - float(n));
    if (d > 0.5f && d < 1.0f)
        ++n;
    return n;
}

void readBlock(const xml::Node& element, COvDefBlock& block)
{
    readId(element, block);
    for (const xml::Node& child : element.childElements()) {
        if (named(child, "网格"))
            check(block.AppendGrid(new COvDefGrid)->Serialize(child, 1));
        else
            ordrane::LoadPropertyFromXml(child, block);
    }
    // An expression starting with "//" searches from the document root, so the identifier-to-name
    // entries cover grids of the whole document, nested ones included, and not just those below
    // this block.
    for (const xml::Node& grid : element.selectNodes(QStringLiteral("//网格")))
        block.GridNames().insert(ordrane::GetNodeAttribute(grid, kId), grid.firstChildElement(QStringLiteral("FNAME")).text());
    // Must follow the child loop, since the row height and the corner coordinates it uses are
    // properties read there.
    block.SetRowCount(xmlBlockRowCount(block));
}

void readCellGroup(const xml::Node& element, COvDefCellGroup& group)
{
    readId(element, group);
    for (const xml::Node& child : element.childElements()) {
        // Below a cell group, an element is either a cell or a property of the group, so the
        // partial name test is enough here.
        if (!named(child, "单格")) {
            ordrane::LoadPropertyFromXml(child, group);
            continue;
        }
        COvDefField* cell = group.AppendCell(new COvDefField);
        readId(child, *cell);
        readProperties(child, *cell);
    }
}

// The library table whose FNAME element equals the name; the name is an XPath variable, never part of the
// expression, so quotes in it cannot change the query.
xml::Node libraryTable(const xml::Node& anyNode, const QString& name)
{
    // The XPath comparison is exact, so case matters here, unlike in the by-name lookups of the
    // table classes. When several library tables carry the name, the first one is taken.
    return anyNode.selectSingleNode(kLibrary + QStringLiteral("/表格[FNAME = $name]"), {{QStringLiteral("name"), name}});
}

// Writes each table twice: a short element with identifier and properties inside its group, and
// the full definition in the library. Reading joins the two again by the table's name.
void writeTemplate(COvDefTemplate& t, xml::Node node)
{
    xml::Node element = appendNode(node, "规程", t);
    for (int g = 0; g < t.GetTableGroupCount(); ++g) {
        const COvDefTableGroup* group = t.GetTableGroupAt(g);
        xml::Node groupElement = appendNode(element, "表格组", *group);
        for (int i = 0; i < group->GetTableCount(); ++i) {
            COvDefTable* table = group->GetTableAt(i);
            appendNode(groupElement, "表格", *table);
            xml::Node full = need(element.selectSingleNode(kLibrary)).appendElement(QStringLiteral("表格"));
            // The identifier is set here because Serialize reads it from the element when loading
            // but writes only properties and children when saving.
            need(full).setAttribute(kId, table->GetID());
            check(table->Serialize(full, 0));
        }
    }
}

void readTableGroup(const xml::Node& element, COvDefTableGroup& group, int withTables)
{
    readId(element, group);
    for (const xml::Node& child : element.childElements()) {
        if (!named(child, "表格")) {
            ordrane::LoadPropertyFromXml(child, group);
            continue;
        }
        // The unique_ptr holds the table until the group takes it over, so one that is skipped for
        // lack of a full definition is freed at the end of the pass.
        auto table = std::make_unique<COvDefTable>();
        readId(child, *table);
        // Has to come before the library lookup, which uses the name these properties give.
        readProperties(child, *table);
        if (!withTables) {
            group.AppendTable(table.release());
            continue;
        }
        const xml::Node full = libraryTable(child, table->GetName());
        if (full.isNull())
            continue;  // no full definition: the group does without the table
        // The group owns the table before it is filled, so after a fault the partly read table
        // stays in the group. Identifier and properties are read a second time, now from the
        // library element.
        check(group.AppendTable(table.release())->Serialize(full, 1));
    }
}

void readTemplate(COvDefTemplate& t, const xml::Node& element, int withTables)
{
    // The old content goes before the element is checked, so a null element leaves the template
    // empty and ends as kXmlError.
    t.ReleaseData();
    readId(need(element), t);
    for (const xml::Node& child : element.childElements()) {
        // "表格组" is the only child kind with its own reader; anything else is taken as a property
        // of the template.
        if (named(child, "表格组"))
            readTableGroup(child, *t.AppendTableGroup(new COvDefTableGroup), withTables);
        else
            ordrane::LoadPropertyFromXml(child, t);
    }
}

}  // namespace

// Grid ---------------------------------------------------------------------------------------------------

int COvDefGrid::Serialize(xml::Node node, int load)
{
    // Any exception is caught here, while the table and template versions catch only XmlFault.
    // Since they pass a grid's result through check, a failure inside a grid still reaches them as
    // the fault they handle.
    try {
        if (load) {
            readXml(need(node));
            return 0;
        }
        ordrane::SavePropertiesToXml(*this, need(node));
        for (const auto& column : m_cols)
            appendNode(node, "列", *column);
        // Nested grids recurse through the same method, and each gets its identifier from its
        // parent before the call. After a fault, the elements written so far remain in the
        // document.
        for (const auto& child : m_children) {
            xml::Node element = need(node.appendElement(QStringLiteral("网格")));
            element.setAttribute(kId, child->GetID());
            check(child->Serialize(element, 0));
        }
        return 0;
    } catch (...) {
        return kXmlError;
    }
}

void COvDefGrid::readXml(const xml::Node& node)
{
    // A grid starts empty on each read, in contrast to a table, which adds to what it holds.
    ReleaseData();
    readId(node, *this);
    for (const xml::Node& child : node.childElements()) {
        if (named(child, "列")) {
            auto* column = new COvDefField;
            readId(child, *column);
            readProperties(child, *column);
            // A column is handed over only after its identifier and properties are set, whereas a
            // nested grid is appended first and filled afterwards.
            AddarCols(column);
        } else if (named(child, "网格")) {
            check(AppendChildGrid(new COvDefGrid)->Serialize(child, 1));
        } else {
            ordrane::LoadPropertyFromXml(child, *this);
        }
    }
    // Runs last, when the columns and their properties are in place.
    deriveTypeAndKey(TypeFrom::EveryColumnWalked);
}

// Table --------------------------------------------------------------------------------------------------

int COvDefTable::Serialize(xml::Node node, int load)
{
    try {
        need(node);
        // Nothing is released first: reading twice into the same table appends its blocks and cell
        // groups a second time.
        if (load) {
            readId(node, *this);
            for (const xml::Node& child : node.childElements()) {
                if (named(child, "单格组"))
                    readCellGroup(child, *AppendCellGroup(new COvDefCellGroup));
                else if (named(child, "块"))
                    readBlock(child, *AppendBlock(new COvDefBlock));
                else
                    ordrane::LoadPropertyFromXml(child, *this);
            }
            return 0;
        }
        ordrane::SavePropertiesToXml(*this, node);
        // Cell groups are written before blocks. Reading goes by element name, so it does not
        // depend on that order.
        for (const auto& group : m_cellGroups) {
            xml::Node element = appendNode(node, "单格组", *group);
            for (int c = 0; c < group->GetCellCount(); ++c)
                appendNode(element, "单格", *group->GetCell(c));
        }
        for (const auto& block : m_blocks) {
            xml::Node element = appendNode(node, "块", *block);
            for (int g = 0; g < block->GetGridCount(); ++g) {
                xml::Node grid = need(element.appendElement(QStringLiteral("网格")));
                grid.setAttribute(kId, block->GetGrid(g)->GetID());
                check(block->GetGrid(g)->Serialize(grid, 0));
            }
        }
        return 0;
    } catch (const XmlFault&) {
        return kXmlError;
    }
}

int COvDefTable::LoadFromXml(const QString& path)
{
    const std::optional<QByteArray> bytes = definitionFile(path);
    if (!bytes)
        return kInvalidArgument;
    const xml::Document doc = ordrane::ParseXmlBytes(*bytes);
    // The table must already have its name, because that is the key into the library; its other
    // content plays no part in the lookup.
    const xml::Node full = libraryTable(doc.node(), GetName());
    return full.isNull() ? kInvalidArgument : Serialize(full, 1);
}

// Template -----------------------------------------------------------------------------------------------

int COvDefTemplate::Serialize(xml::Node node, int load, int withTables)
{
    // withTables matters only for reading; writing puts full definitions into the library in
    // either case.
    try {
        if (load)
            readTemplate(*this, node, withTables);
        else
            writeTemplate(*this, node);
        return 0;
    } catch (const XmlFault&) {
        return kXmlError;
    }
}

int COvDefTemplate::SaveToXml(QString& xml)
{
    try {
        xml::Document doc = ordrane::CreateXmlDocument();
        xml::Node root = newDefinitionDocument(doc);
        // An element that could not be appended arrives in Serialize as a null node and comes back
        // as kXmlError, so the line below still stores the incomplete document. An exception
        // before that line leaves xml unchanged.
        const int r = Serialize(root.appendElement(QStringLiteral("规程定义")), 0, 0);
        xml = kDeclaration + doc.xml();
        return r;
    } catch (...) {
        return kXmlError;
    }
}

int COvDefTemplate::LoadFromXml(const QString& path, int withTables)
{
    const std::optional<QByteArray> bytes = definitionFile(path);
    if (!bytes)
        return kInvalidArgument;  // checked first, so a wrong path keeps what the template holds
    // From here on the old content is gone, so a readable file without a template leaves this one
    // empty and still returns 0.
    ReleaseData();
    const xml::Document doc = ordrane::ParseXmlBytes(*bytes);
    const xml::Node element = doc.selectSingleNode(QStringLiteral("/OrvaneCAPP表格定义/规程定义/规程"));
    if (!element.isNull())
        Serialize(element, 1, withTables);
    return 0;
}

// Library ------------------------------------------------------------------------------------------------

int COvCappTableDef::SaveToXml(QString& xml)
{
    try {
        xml::Document doc = ordrane::CreateXmlDocument();
        xml::Node root = newDefinitionDocument(doc);
        int r = 0;
        // Each template gets its own "规程定义" element, but they share the one library. With no
        // templates the document has just the version and an empty library. Unlike the template's
        // own SaveToXml, no declaration is put in front.
        for (const auto& t : m_templates)
            r = t->Serialize(root.appendElement(QStringLiteral("规程定义")), 0, 0);
        xml = doc.xml();
        return r;
    } catch (...) {
        return kXmlError;
    }
}

int COvCappTableDef::ExportDBTemplateToXml(const QString& templateName, const QString&, QString& xml)
{
    // Cleared before the checks, so the early returns below leave an empty string and not a
    // caller's old text.
    xml.clear();
    if (templateName.isEmpty())
        return kInvalidArgument;
    if (!m_connection.IsOpen())
        return kNotOpen;
    try {
        if (const int r = LoadFromDB(templateName); r < 0)
            return r;
        // Both no template and more than one end here, which also guarantees that front() below
        // has an element.
        if (m_templates.size() != 1)
            return kAmbiguous;
        // Brings in the grids, columns and cells before saving, since SaveToXml writes only what
        // is in memory.
        if (const int r = m_templates.front()->LoadFromDBBuildToField(); r < 0)
            return r;
        return m_templates.front()->SaveToXml(xml);
    } catch (...) {
        return kAmbiguous;
    }
}
