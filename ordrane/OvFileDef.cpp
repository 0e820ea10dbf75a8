/*
 * Gives the definition document its storage: arrays numbered from 1 that grow when an element is
 * asked for, and the reset to an empty document. The constructor and the destructor both run
 * ReleaseData, and since that also empties the module-wide virtual-column records, creating or
 * destroying one document clears them for the others. The four element accessors share one helper,
 * and a pointer they return holds until a later call grows the same array.
 */
#include "ordrane/OvFileDef.h"

#include <algorithm>
#include <cstdlib>

QList<TABLE_VIRTUAL_COL> g_arVirtualCols;
int g_nVirtualColCount = 0;

namespace {

constexpr int kHighestIndex = 30000;
constexpr int kGrowth = 100;

// Element |i| of an array numbered from 1 (0 above the highest index), growing it with default elements.
template <class T>
T* element(QList<T>& list, int i)
{
    // Widening to 64 bits first lets the lowest int be negated without overflow. Indexes -5 and 5
    // name the same element, and 30001 falls back to element 0.
    qsizetype at = std::abs(qlonglong(i));
    if (at > kHighestIndex)
        at = 0;
    if (at >= list.size()) {
        // Room grows by doubling, so growing a hundred at a time does not move the whole list each time.
        if (at + kGrowth > list.capacity())
            list.reserve(std::max<qsizetype>(at + kGrowth, 2 * list.capacity()));
        list.resize(at + kGrowth);
    }
    return &list[at];
}

}  // namespace

bool PAGE_TABLE_INFORMATION::SetPageState(bool on)
{
    if (nState != 2 && nState != 3)
        return false;
    nState = on ? 2 : 3;
    return true;
}

TABLE_BLOCK_HEAD& TABLE_BLOCK_HEAD::operator=(const TABLE_BLOCK_HEAD& other)
{
    fLeft = other.fLeft;
    fTop = other.fTop;
    fRight = other.fRight;
    fBottom = other.fBottom;
    fRowHeight = other.fRowHeight;
    nRows = other.nRows;
    cNext = other.cNext;
    cPrev = other.cPrev;
    nOwnerPage = other.nOwnerPage;
    nSpare = other.nSpare;
    strName = other.strName;
    return *this;
}

COvFileDef::COvFileDef()
{
    ReleaseData();
}

COvFileDef::~COvFileDef()
{
    ReleaseData();
}

void COvFileDef::ReleaseData()
{
    m_cKind = 'p';
    // Element 0 has to stay present: a single DEF is read into it, and GXK tables are appended
    // after it, so that table 1 lands at element 1.
    m_arPages = {PAGE_TABLE_INFORMATION()};
    m_nPageCount = m_nMiddleCount = m_nGroupHeadCount = m_nCellCount = m_nBlockCount = 0;
    m_nSummaryCount = m_nSummaryStringCount = m_nMidColCount = m_nMidColTotal = m_bHasScriptCell = 0;
    std::fill(std::begin(m_nMidCols), std::end(m_nMidCols), 0);
    m_arCells.clear();
    m_arBlocks.clear();
    m_arSummaries.clear();
    m_arSummaryStrings.clear();
    g_arVirtualCols = {TABLE_VIRTUAL_COL()};
    g_nVirtualColCount = 0;
}

TABLE_BIANHAO* COvFileDef::table_bianhao_head(int i)
{
    return element(m_arCells, i);
}

TABLE_BLOCK_HEAD* COvFileDef::table_block_head(int i)
{
    return element(m_arBlocks, i);
}

TABLE_SUMMARY_HEAD* COvFileDef::table_summary_head(int i)
{
    return element(m_arSummaries, i);
}

QString* COvFileDef::table_summary_string_head(int i)
{
    return element(m_arSummaryStrings, i);
}
