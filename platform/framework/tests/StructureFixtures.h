#pragma once
// Drawing windows whose view ports carry a title block (名称, key 图号) and a parts list (key 代号, 名称,
// 数量), stored in a task store: the drawings that product structures and summed tables are built from.
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/InforProject.h"

namespace {

CInforField field(const char* name, int options = 0)
{
    CInforField f;
    f.m_strName = QString::fromUtf8(name);
    f.m_nOptions = options;
    return f;
}

CInforDiggerConfig config()
{
    CInforTableConfig title;
    title.m_strName = QStringLiteral("标题栏");
    title.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kTitleBlock;
    title.m_fields = {field("名称"), field("图号", CInforField::kKey)};
    CInforTableConfig parts;
    parts.m_strName = QStringLiteral("明细表");
    parts.m_nFlags = CInforTableConfig::kPartsList | CInforTableConfig::kNormalOrder;
    parts.m_fields = {field("代号", CInforField::kKey), field("名称"), field("数量")};
    CInforDiggerConfig c;
    c.m_tables = {title, parts};
    return c;
}

// A stored drawing window whose view port carries a title block and a parts list.
CInforDbObjectID drawing(CInforProject& store, const QString& code, const QList<QStringList>& parts = {})
{
    HlSmartPtr<CViewPort> viewPort(new CViewPort);
    const CInforDiggerConfig c = config();
    CInforTable title = CInforTable::FromConfig(c.m_tables[0]);
    title.m_records = {CInforTableRecord{{QStringLiteral("name of ") + code, code}}};
    CInforTable list = CInforTable::FromConfig(c.m_tables[1]);
    for (const QStringList& row : parts)
        list.m_records.append(CInforTableRecord{row});
    viewPort->SetInforTables({title, list});
    store.AppendInforObject(viewPort.get());
    auto* window = new CDrawingWindow(viewPort, code + QStringLiteral(".dxf"), 1);
    return CInforDbObjectID(store.AppendInforObject(window));
}

}  // namespace
