#pragma once
// Which of an extraction configuration's tables play which part: the title table (the first active
// attribute table marked as the title block, else the first active attribute table) and the tables the
// information-table pane browses (the active tables that are not attribute tables).
#include "platform/framework/Configs.h"

const CInforTableConfig* TitleTableConfig(const CInforDiggerConfig* config);
QList<const CInforTableConfig*> BrowsedTableConfigs(const CInforDiggerConfig& config);
