#pragma once
// A task store holding a product structure built from drawings: A-01 (parts list: P-01 泵体 ×2, P-02 轴 ×1,
// B-01 螺钉 ×4, a bought part), P-01 (parts list: W-1 垫圈 ×3) and P-02; and the definition "零件清单" that
// sums 数量 per 名称 from the parts lists.
#include "platform/framework/BomTable.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"
#include "platform/framework/tests/StructureFixtures.h"
#include "vantrel/core/VantrelProject.h"

namespace {

struct BomFixture {
    // The structure goes into project, or into a store of the fixture's own.
    explicit BomFixture(CVantrelProject* target = nullptr) : project(target ? *target : own)
    {
        auto* ps = new CProductStructure;
        project.AppendInforObject(ps);
        project.m_idProductStructure = ps->ObjectId();
        const CInforDiggerConfig c = config();
        ps->InitUsingConfig(&c);
        CDiggerContex context(&project);
        assembly = drawing(project, QStringLiteral("A-01"), {{"P-01", "泵体", "2"}, {"P-02", "轴", "1"}, {"B-01", "螺钉", "4"}});
        ps->AddArchive(CEngineerArchive(assembly, 1), nullptr, &context);
        ps->AddArchive(CEngineerArchive(drawing(project, QStringLiteral("P-01"), {{"W-1", "垫圈", "3"}}), 1), nullptr, &context);
        ps->AddArchive(CEngineerArchive(drawing(project, QStringLiteral("P-02")), 1), nullptr, &context);
        define.m_strName = QStringLiteral("零件清单");
        define.m_strSource = QStringLiteral("明细表");
        define.m_strClassifyField = QStringLiteral("[名称]");
        define.m_sumExpressions = {{QStringLiteral("[数量]")}};
        define.m_strDisplayFields = QStringLiteral("[名称/-Type-][数量/-Sum1-]");
    }
    HlSmartPtr<CProductStructure> Structure() const
    {
        return HlSmartPtr<CProductStructure>(project.m_idProductStructure.SafeOpenObject(0));
    }
    // The node of a unit code.
    HlSmartPtr<CProductStructureNode> Node(const QString& code) const
    {
        for (const CInforDbObjectID& id : Structure()->GetUnits()) {
            HlSmartPtr<CProductStructureNode> node(id.SafeOpenObject(0));
            if (node->GetProductUnit().m_strCode == code)
                return node;
        }
        return {};
    }
    // Codes of a node's children (the root's: the top level) through the links.
    QStringList Children(const CInforDbObjectID& parent) const
    {
        QStringList codes;
        HlSmartPtr<CProductStructureNode> node(parent.SafeOpenObject(0));
        for (auto child = HlSmartPtr<CProductStructureNode>(node->m_idFirstChild.SafeOpenObject(0)); child;
             child = HlSmartPtr<CProductStructureNode>(child->m_idNext.SafeOpenObject(0)))
            codes << child->GetProductUnit().m_strCode;
        return codes;
    }

    CVantrelProject own;
    CVantrelProject& project;
    CInforDbObjectID assembly;
    CBomDefine define;
};

}  // namespace
