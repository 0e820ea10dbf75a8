/*
 * Picks tables out of an extraction configuration by testing their flag bits. BrowsedTableConfigs
 * returns pointers into the caller's list, so they last only while that list stays unchanged.
 */
#include "platform/framework/TitleTable.h"

const CInforTableConfig* TitleTableConfig(const CInforDiggerConfig* config)
{
    const CInforTableConfig* first = nullptr;
    // A null config walks an empty list and ends with null.
    for (const CInforTableConfig& table : config ? config->m_tables : QList<CInforTableConfig>()) {
        if ((table.m_nFlags & CInforTableConfig::kInactive) || !(table.m_nFlags & CInforTableConfig::kAttributeTable))
            continue;
        if (table.m_nFlags & CInforTableConfig::kTitleBlock)
            return &table;
        // Only remembered, since a marked table may still follow.
        if (!first)
            first = &table;
    }
    return first;
}

QList<const CInforTableConfig*> BrowsedTableConfigs(const CInforDiggerConfig& config)
{
    QList<const CInforTableConfig*> tables;
    for (const CInforTableConfig& table : config.m_tables)
        if (!(table.m_nFlags & (CInforTableConfig::kInactive | CInforTableConfig::kAttributeTable)))
            tables.append(&table);
    return tables;
}
