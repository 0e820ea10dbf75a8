#pragma once
// Before an extraction configuration is stored: which fields the summary-table definitions of the same
// settings name that no table of the extraction configuration yields.
#include "platform/framework/Configs.h"

// True when no definition misses a field. Otherwise false and `problem` is "汇总表配置中" followed, per
// definition that misses fields, by " ", its name, ":", each missing field and " ", and one more " ". Reads
// the display entries (the source after the first "/"; parts between commas trimmed, an empty part names
// nothing), the references of each class and filter expression and the field of each of their conditions.
// Sum expressions are not examined. `problem` is written only when the answer is false.
bool CheckSummaryFields(const CInforDiggerConfig& digger, const CBOMConfig& bom, QString& problem);
