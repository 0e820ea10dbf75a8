/*
 * Checks how statement lines turn into a template's header fields and parameter slots, how the
 * element lists treat indices, and how a library file is split into templates. The header tests
 * put lines straight into a CSymbolTemplate and parse them; the library tests go through a load,
 * which fills the same statement lists from a file. The last test works on the library shared by
 * the whole process, which attaching the module fills and detaching empties.
 */
#include "TemplateFixture.h"

#include "symbrel/SymbolTemplate.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

namespace {

// Slots count from 1: the count is raised before it serves as the index, so the first line lands
// in slot 1 and the count ends equal to the number of lines. The lines must be in place before the
// parser runs.
CSymbolTemplate withHeader(const QStringList& lines)
{
    CSymbolTemplate t;
    for (const QString& line : lines)
        t.m_statementLines.at(++t.m_statementLines.count) = line;
    t.ParseTemplateHeader();
    return t;
}

}  // namespace

TEST(TemplateHeader, ReadsTheValueAfterTheFirstColon)
{
    struct Case { QString line1; int id; };
    // The label before the colon is not checked, so "key:305" still gives 305. A missing colon or
    // an empty value gives -1, and "id: 12:x" gives 12: neither the leading space nor the second
    // colon spoils the number.
    for (const Case& c : {Case{"key:305", 305}, Case{"id:", -1}, Case{"305", -1}, Case{"id: 12:x", 12}})
        EXPECT_EQ(withHeader({c.line1, "type:粗糙度", "sub:a:b", "class"}).m_nId, c.id) << c.line1.toStdString();
    const CSymbolTemplate t = withHeader({"id:101", "type:粗糙度", "sub:a:b", "class"});
    EXPECT_EQ(t.m_strTypeName, "粗糙度");
    // Unlike the id, a text value keeps everything after the first colon, further colons included.
    // The class line has no colon and so yields an empty text.
    EXPECT_EQ(t.m_strSubName, "a:b");
    EXPECT_EQ(t.m_strClassName, "");
}

TEST(TemplateHeader, DeclaresGraphicAndTextParameters)
{
    // Four header lines come first, which makes the parameter declaration the fifth statement
    // line.
    const QStringList head = {"id:1", "t:", "s:", "c:"};
    CSymbolTemplate t = withHeader(head + QStringList{"P,G1,T2,T3,"});
    ASSERT_EQ(t.m_nParamCount, 3);
    EXPECT_EQ(t.m_params[1].kind, "G");
    EXPECT_EQ(t.m_params[1].number, 1);
    EXPECT_EQ(t.m_params[3].kind, "T");
    EXPECT_EQ(t.m_params[3].number, 3);
    // The result is a slot, not the parameter's own number; 0 means not found, as slot 0 holds no
    // parameter.
    EXPECT_EQ(t.FindTemplateParam("T", 2), 2);
    EXPECT_EQ(t.FindTemplateParam("G", 2), 0);

    // An unknown kind takes up no slot: X1 is passed over, so T2 moves into slot 1 but keeps its
    // number 2.
    const CSymbolTemplate one = withHeader(head + QStringList{"P,X1,T2,"});
    ASSERT_EQ(one.m_nParamCount, 1);
    EXPECT_EQ(one.m_params[1].kind, "T");
    EXPECT_EQ(one.m_params[1].number, 2);
    // Only a line led by P declares parameters, and a header without a fifth line simply has none.
    EXPECT_EQ(withHeader(head + QStringList{"Q,G1,T2,"}).m_nParamCount, 0);
    EXPECT_EQ(withHeader(head).m_nParamCount, 0);

    // The slot table holds 20 parameters; further declarations are left out.
    QString many = "P,";
    for (int i = 1; i <= 25; ++i)
        many += QString("T%1,").arg(i);
    const CSymbolTemplate full = withHeader(head + QStringList{many});
    EXPECT_EQ(full.m_nParamCount, 20);
    EXPECT_EQ(full.FindTemplateParam("T", 21), 0);
}

TEST(TemplateHeader, BindingRefusesNullGraphicsAndSlotsOutOfRange)
{
    // Slot 1 is a graphic and slot 2 a text. The graphic refuses "0" and "abc", while the text
    // slot takes "0" as an ordinary value.
    CSymbolTemplate t = withHeader({"id:1", "t:", "s:", "c:", "P,G1,T2,"});
    EXPECT_EQ(t.BindTemplateParam(1, "0"), 0);
    EXPECT_EQ(t.BindTemplateParam(1, "abc"), 0);
    EXPECT_EQ(t.m_params[1].value, "");
    EXPECT_EQ(t.BindTemplateParam(1, "7"), 1);
    EXPECT_EQ(t.BindTemplateParam(1, "0"), 0);
    EXPECT_EQ(t.m_params[1].value, "7");  // a refused value keeps the previous one
    EXPECT_EQ(t.BindTemplateParam(2, "0"), 1);
    EXPECT_EQ(t.m_params[2].value, "0");
    EXPECT_EQ(t.BindTemplateParam(0, "x"), 0);
    EXPECT_EQ(t.BindTemplateParam(3, "x"), 0);
}

TEST(TemplateModel, AccessorsAddressSlotZeroBeyondTheirLimitAndGrow)
{
    CSymbolTemplate t;
    // Text elements take a negative index by its magnitude, so -3 addresses slot 3; arc primitives
    // and circle records below treat it as slot 0 instead.
    EXPECT_EQ(&t.m_textElements.at(-3), &t.m_textElements.at(3));
    EXPECT_EQ(&t.m_textElements.at(30001), &t.m_textElements.at(0));
    EXPECT_EQ(t.m_lineElements.size(), 0);
    // The access itself grows the list, even with its result unused. Index 7 leaves 107 line
    // elements, 100 more than the index, but 17 line primitives, only 10 more.
    t.m_lineElements.at(7);
    EXPECT_EQ(t.m_lineElements.size(), 107);
    t.m_linePrimitives.at(7);
    EXPECT_EQ(t.m_linePrimitives.size(), 17);
    EXPECT_EQ(&t.m_linePrimitives.at(60001), &t.m_linePrimitives.at(0));
    EXPECT_NE(&t.m_linePrimitives.at(60000), &t.m_linePrimitives.at(0));
    // Arc primitives and circle records take a negative index, or one above 59999, as slot 0.
    EXPECT_EQ(&t.m_arcPrimitives.at(-2), &t.m_arcPrimitives.at(0));
    EXPECT_EQ(&t.m_outCircles.at(60000), &t.m_outCircles.at(0));
    // An element keeps its address while the list grows.
    TPL_TEXT* first = &t.m_textElements.at(1);
    t.m_textElements.at(5000);
    EXPECT_EQ(first, &t.m_textElements.at(1));
}

TEST(TemplateLibrary, SplitsTheFileIntoTemplatesInFileOrder)
{
    const QString source =
        "lines before the first block belong to none\n"
        "end\n"
        + fixture::block(101, "A", "", "P,", {"L1,0,0,10,0,0,1"})
        + "L2,0,5,10,5,0,1\n"  // after an "end": still a statement of the block just ended
        + fixture::block(102, "B", "", "P,T1,", {"a=1"});
    const auto lib = fixture::loadSource(source);
    ASSERT_EQ(lib->templateCount(), 2);
    CSymbolTemplate& first = lib->GetTemplateAt(1);
    EXPECT_EQ(first.m_nId, 101);
    EXPECT_EQ(first.m_bLoaded, 1);
    // Five header lines, L1 and the stray L2 make seven; the "begin" and "end" lines are not
    // stored.
    EXPECT_EQ(first.m_statementLines.count, 7);
    EXPECT_EQ(first.m_statementLines.at(6), "L1,0,0,10,0,0,1,");
    EXPECT_EQ(first.m_statementLines.at(7), "L2,0,5,10,5,0,1,");
    EXPECT_EQ(first.m_statementLines.at(1), "id:101");  // no comma, nothing appended
    EXPECT_EQ(lib->GetTemplateAt(2).m_nId, 102);
    EXPECT_EQ(&lib->GetTemplateAt(-2), &lib->GetTemplateAt(2));
    // An index beyond the table falls back to slot 0, which no template of the file occupies, so
    // its loaded flag stays 0.
    EXPECT_EQ(&lib->GetTemplateAt(40000), &lib->GetTemplateAt(0));
    EXPECT_EQ(lib->GetTemplateAt(0).m_bLoaded, 0);
    EXPECT_EQ(lib->lineCount(), 0);  // the line array lives only while loading
    // The load ran each template once.
    EXPECT_EQ(first.m_linePrimitives.count, 1);
}

TEST(TemplateLibrary, BlankLinesInTheFileAreIgnored)
{
    QByteArray file;
    // Each line is scrambled on its own and the newline added afterwards, so the breaks between
    // lines stay plain. Of the lines between "begin" and "end", the five with text are counted.
    for (const char* line : {"", "begin", "", "id:5", "t:", "s:", "c:", "P,", "", "end", ""})
        file += symbrel::library::scramble(line) + '\n';
    symbrel::TemplateLibrary lib;
    ASSERT_EQ(lib.load(fixture::writeLibrary(file)), 1);
    EXPECT_EQ(lib.templateCount(), 1);
    EXPECT_EQ(lib.GetTemplateAt(1).m_statementLines.count, 5);
    EXPECT_EQ(lib.GetTemplateAt(1).m_nId, 5);
}

TEST(TemplateLibrary, RefusesAFileWithoutTemplates)
{
    symbrel::TemplateLibrary lib;
    EXPECT_EQ(lib.load(testkit::sandboxDir() + "/missing.lib"), 0);
    // The file can be read and has a statement, but no "begin" line opens a template, so the load
    // returns 0 just as for a missing or empty file.
    EXPECT_EQ(lib.load(fixture::writeLibrary(symbrel::library::scramble("id:1") + "\n", "none.lib")), 0);
    EXPECT_EQ(lib.templateCount(), 0);
    EXPECT_EQ(lib.load(fixture::writeLibrary("", "empty.lib")), 0);
}

TEST(SymbrelModule, AttachLoadsTheLibraryBesideTheModuleAndDetachDropsIt)
{
    // The address of a function inside the module tells which folder it was loaded from; the
    // library is looked for there and not in the working directory.
    const QString folder = sys::path::moduleFolder(reinterpret_cast<const void*>(&AttachSymbrelModule));
    if (!QFile::exists(folder + "/Ov0ff32.lib"))
        GTEST_SKIP() << "the template library is packed by tools/symbrel-libtool, not configured here";
    ASSERT_EQ(AttachSymbrelModule(), 1);
    EXPECT_GT(symbrel::templateLibrary().templateCount(), 80);
    EXPECT_EQ(symbrel::moduleFolders().moduleDirectory, folder + "/");
    EXPECT_EQ(symbrel::moduleFolders().libraryFolder, folder + "/lib/");
    EXPECT_EQ(symbrel::moduleFolders().glyphBaseDirectory, folder + "/");
    EXPECT_EQ(AttachSymbrelModule(), 1);  // once per process
    DetachSymbrelModule();
    EXPECT_EQ(symbrel::templateLibrary().templateCount(), 0);
}
