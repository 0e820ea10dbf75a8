// The catalog's XML: element order and indentation as written, any order when read, and the layout list
// through the owning document.
#include "platform/framework/Configs.h"
#include "platform/framework/FieldXml.h"
#include "platform/framework/Progress.h"
#include "platform/xml/XmlDocument.h"
#include "vantrel/core/ProjectOwner.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/core/VantrelProjectCatalog.h"
#include "vantrel/core/tests/Handles.h"

#include <gmock/gmock.h>

namespace {

// Hands out a pointer to its own list, so the catalog reads the layout from here when writing and
// changes this same list when loading.
class LayoutOwner : public CProjectOwner {
public:
    void SetModifiedFlag(bool) override {}
    QList<CInforDbObjectID>* GetLayoutList() override { return &layout; }
    QList<CInforDbObjectID> layout;
};

// A task whose catalog has handle 1 and three placeholder objects with handles 2, 3 and 4.
struct CatalogTask {
    CatalogTask()
    {
        // Handles follow the order of appending: the catalog must go in first to get 1, so that
        // the objects get 2, 3 and 4. The tests spell these numbers out in their XML.
        catalogId = CInforDbObjectID(project.AppendInforObject(catalog));
        for (CInforDbObjectID& id : objects)
            id = CInforDbObjectID(project.AppendInforObject(new CProportionList));
    }
    CVantrelProject project;
    CVantrelProjectCatalog* catalog = new CVantrelProjectCatalog;
    CInforDbObjectID catalogId;
    CInforDbObjectID objects[3];
};

TEST(Catalog, WritesItsElementsInOrderWithTheFilesIndentation)
{
    CatalogTask task;
    // The names are references to the three ids: a has handle 2, b has 3 and c has 4.
    auto& [a, b, c] = task.objects;
    LayoutOwner owner;
    // The reverse of the drawing windows below, so that mixing up the two lists, or sorting one by
    // handle, would change the output.
    owner.layout = {c, b};
    task.project.SetOwner(&owner);
    task.project.m_nTaskType = 3;
    task.project.m_drawingDocs = {a};
    task.project.m_drawingWindows = {b, c};
    task.project.m_printedWindows = {c};
    task.project.m_idProductStructure = a;

    // Each list keeps its own order: the windows come out as 3, 4 and the layout, written as
    // DrawingWindowPrintingList, as 4, 3. The empty BomTableArray still gets an opening and a
    // closing tag on separate lines, and the product structure is written as a bare handle.
    EXPECT_EQ(ObjectElementXml(*task.catalog, 1), QByteArray("<Object>\n\t\t<CProjectCatalog/>"
                                           "\n\t\t<TaskType>3</TaskType>"
                                           "\n\t\t<DigInformation>0</DigInformation>"
                                           "\n\t\t<DrawingDocList>\n\t\t\t<ObjHandle>2</ObjHandle>\n\t\t</DrawingDocList>"
                                           "\n\t\t<DrawingWindowList>\n\t\t\t<ObjHandle>3</ObjHandle>"
                                           "\n\t\t\t<ObjHandle>4</ObjHandle>\n\t\t</DrawingWindowList>"
                                           "\n\t\t<DrawingWindowPrintingList>\n\t\t\t<ObjHandle>4</ObjHandle>"
                                           "\n\t\t\t<ObjHandle>3</ObjHandle>\n\t\t</DrawingWindowPrintingList>"
                                           "\n\t\t<DrawingWindowPrintedList>\n\t\t\t<ObjHandle>4</ObjHandle>"
                                           "\n\t\t</DrawingWindowPrintedList>"
                                           "\n\t\t<ProductStructureID>2</ProductStructureID>"
                                           "\n\t\t<BomTableArray>\n\t\t</BomTableArray>\n\t</Object>"));

    // Without a layout view the layout list is written empty.
    task.project.SetOwner(nullptr);
    task.project.m_bDigInformation = true;
    const xml::Document second = xml::Document::parseMemory(ObjectElementXml(*task.catalog, 0));
    const xml::Node root = second.root();
    EXPECT_EQ(root.firstChildElement(QStringLiteral("DrawingWindowPrintingList")).childCount(), 1)
        << "only its closing line break";
    // True is written as -1, not 1, while false is the 0 seen in the text above.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("DigInformation")).text(), QStringLiteral("-1"));
}

TEST(Catalog, ReadsElementsInAnyOrderAndReplacesTheLists)
{
    CatalogTask task;
    auto& [a, b, c] = task.objects;
    LayoutOwner owner;
    // The old contents differ from the XML on purpose. Three entries here must shrink to the one
    // that is loaded, which shows that lists are replaced and not appended to.
    owner.layout = {a, a, a};
    task.project.SetOwner(&owner);
    task.project.m_printedWindows = {a, b};
    task.project.m_bomTables = {c};
    task.project.m_idProductStructure = c;

    // The input mixes the order and adds oddities: an Other element inside a handle list, spaces
    // around a handle, a handle FF that no object has, an unknown element, and a number with
    // letters after it.
    const xml::Document document = xml::Document::parseText(QStringLiteral(
        "<Object>\n <DrawingWindowList><ObjHandle>4</ObjHandle><Other>2</Other><ObjHandle> 3 </ObjHandle>"
        "</DrawingWindowList><BomTableArray><ObjHandle>FF</ObjHandle></BomTableArray>"
        "<DrawingDocList><ObjHandle>2</ObjHandle></DrawingDocList><Unknown/>"
        "<DrawingWindowPrintingList><ObjHandle>3</ObjHandle></DrawingWindowPrintingList>"
        "<DigInformation>1</DigInformation><CProjectCatalog/><TaskType>12abc</TaskType></Object>"));
    CDiggerContex context(&task.project);
    ASSERT_EQ(task.catalog->LoadFromXML(document.root(), &context, nullptr), 1);
    EXPECT_EQ(handles(task.project.m_drawingDocs), QStringList({"2"}));
    // Document order is kept, 4 before 3. The Other element adds no entry although its text 2 is a
    // valid handle, and the spaces around 3 do not matter.
    EXPECT_EQ(handles(task.project.m_drawingWindows), QStringList({"4", "3"}));
    EXPECT_EQ(handles(owner.layout), QStringList({"3"}));
    // The XML has no element for the printed windows or the product structure, yet both were set
    // before. Loading clears what the document does not mention.
    EXPECT_TRUE(task.project.m_printedWindows.isEmpty());
    EXPECT_EQ(handles(task.project.m_bomTables), QStringList({"null"})) << "an unknown handle stays as an entry";
    EXPECT_TRUE(task.project.m_idProductStructure.IsNull());
    // Leading digits count and the rest is dropped, so 12abc gives 12.
    EXPECT_EQ(task.project.m_nTaskType, 12);
    EXPECT_TRUE(task.project.m_bDigInformation);
}

TEST(Catalog, DigInformationIsAnyNonZeroNumber)
{
    // The text is read as a leading number and compared with zero: " 7x" gives 7 and is true,
    // while an empty text and "yes" have no digits and count as 0.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"-1", true}, {" 7x", true}, {"0", false},
                                                  {"", false}, {"yes", false}};
    for (const auto& [text, expected] : cases) {
        CatalogTask task;
        // Starts from the opposite value, so a load that left the flag untouched would fail in
        // each case.
        task.project.m_bDigInformation = !expected;
        const xml::Document document = xml::Document::parseText(
            QStringLiteral("<Object><DigInformation>%1</DigInformation></Object>").arg(QString::fromUtf8(text)));
        CDiggerContex context(&task.project);
        task.catalog->LoadFromXML(document.root(), &context, nullptr);
        EXPECT_EQ(task.project.m_bDigInformation, expected) << text;
    }
}

TEST(Catalog, OutsideATaskStoreNothingIsWrittenOrRead)
{
    // A plain CInforProject instead of a CVantrelProject: the catalog belongs to a store, but one
    // without the task fields it saves.
    CInforProject plain;
    auto* catalog = new CVantrelProjectCatalog;
    plain.AppendInforObject(catalog);
    // Nothing at all is written, not even an empty Object element.
    EXPECT_TRUE(ObjectElementXml(*catalog, 1).isEmpty());
    const xml::Document document = xml::Document::parseMemory("<Object/>");
    CDiggerContex context(&plain);
    EXPECT_EQ(catalog->LoadFromXML(document.root(), &context, nullptr), 0);
    // A null context is refused with the same 0 as a context of the wrong store, whereas a
    // successful load returns 1.
    EXPECT_EQ(catalog->LoadFromXML(document.root(), nullptr, nullptr), 0);
}

}  // namespace
