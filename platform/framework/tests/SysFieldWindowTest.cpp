// System fields on a window of a real drawing file: what the window answers and what extraction stores.
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/testkit/TestEnv.h"

#include <gmock/gmock.h>

#include <QFileInfo>

namespace {

// Reads a sample drawing and checks that system fields describe the window itself, both when asked
// directly and when stored in a table by extraction. Each test loads its own document through
// fixture, so changes such as the output scale do not reach the other test. From the document come
// the default windows, whose getters supply the expected values. The handle is null if the file is
// not accepted, so the tests check it before using it.
HlSmartPtr<CDrawingDoc> fixture()
{
    const QString path = testkit::sourceDir() + QStringLiteral("/tools/vnt-probe/samples/title-cn.dxf");
    return HlSmartPtr<CDrawingDoc>(CDWGFileAcceptHelper().AcceptFile(path, nullptr));
}

TEST(SysFieldWindow, EachSystemFieldIsTheWindowsOwnValue)
{
    const HlSmartPtr<CDrawingDoc> doc = fixture();
    ASSERT_TRUE(doc);
    QList<HlSmartPtr<CDrawingWindow>> windows;
    doc->CreateDefaultDrawingWindow(windows, 1);
    ASSERT_FALSE(windows.isEmpty());
    // The reference stays valid because the list holds a handle to the window until the test ends.
    CDrawingWindow& w = *windows.first();
    w.SetOutputScale(0.5);
    // Expected values come from the window's getters, with numbers as text of up to 15 significant
    // digits.
    const QMap<QString, QString> expected{
        {QStringLiteral("-FileName-"), QFileInfo(w.GetFileName()).fileName()},
        {QStringLiteral("-FilePath-"), w.GetFileName()},
        {QStringLiteral("-FormSize-"), w.GetOutputFormName()},
        {QStringLiteral("-NormalFormSize-"), w.GetOriginalFormName()},
        {QStringLiteral("-Scale-"), w.GetViewPort()->GetScaleText()},
        {QStringLiteral("-Label-"), w.GetLabel()},
        {QStringLiteral("-OutputScale-"), QStringLiteral("0.5")},
        {QStringLiteral("-Width-"), QString::number(w.GetSize(1).cx, 'g', 15)},
        {QStringLiteral("-Height-"), QString::number(w.GetSize(1).cy, 'g', 15)}};
    // Equal sizes together with the lookup by name tie the table to this map: a system field added
    // without an expected value fails here.
    ASSERT_EQ(CSharedGlobals::GetSysFieldsCount(), expected.size());
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const QString name = CSharedGlobals::GetSysFieldAt(i)->name;
        QString value;
        EXPECT_EQ(w.GetSysProperty(name, value), 0) << name.toStdString();
        EXPECT_EQ(value, expected.value(name)) << name.toStdString();
    }
    // Two empty texts would also compare equal above, so this makes sure that a form was really
    // recognised.
    EXPECT_FALSE(w.GetOriginalFormName().isEmpty());
    // A name that is no system field, or one in the wrong case, must give a nonzero result and
    // leave the caller's text untouched.
    QString value = QStringLiteral("kept");
    EXPECT_NE(w.GetSysProperty(QStringLiteral("图号"), value), 0);
    EXPECT_NE(w.GetSysProperty(QStringLiteral("-normalformsize-"), value), 0);
    EXPECT_EQ(value, QStringLiteral("kept"));
}

TEST(SysFieldWindow, ExtractionFillsSystemOptionFieldsFromTheWindow)
{
    const HlSmartPtr<CDrawingDoc> doc = fixture();
    ASSERT_TRUE(doc);
    CInforTableConfig table;
    table.m_strName = QStringLiteral("产品单元");
    table.m_nFlags = CInforTableConfig::kAttributeTable;
    for (const char* name : {"-NormalFormSize-", "-FileName-"}) {
        CInforField field;
        field.m_strName = QString::fromUtf8(name);
        // Marks the column as filled from the window's system fields instead of from texts in the
        // drawing.
        field.m_nOptions = CInforField::kSystem;
        table.m_fields.append(field);
    }
    CInforDiggerConfig config;
    config.m_tables = {table};
    // Has to run before the table is looked up, since digging is what fills the windows' tables
    // from this configuration.
    doc->DigInformation(0, &config, nullptr);
    QList<HlSmartPtr<CDrawingWindow>> windows;
    doc->CreateDefaultDrawingWindow(windows, 1);
    const CInforTable* read = windows.first()->GetInforTableFromName(table.m_strName);
    // The table belongs to the window, so the pointer is good only while the list above keeps that
    // window alive.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Value(QStringLiteral("-NormalFormSize-")), windows.first()->GetOriginalFormName());
    EXPECT_EQ(read->Value(QStringLiteral("-FileName-")), QStringLiteral("title-cn.dxf"));
}

}  // namespace
