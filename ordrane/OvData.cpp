/*
 * Copies carry the integer over; only default construction sets it to 0.
 */
#include "ordrane/OvData.h"

COvData::COvData() : m_nData(0) {}
COvData::COvData(const COvData& other) = default;
COvData& COvData::operator=(const COvData& other) = default;
COvData::~COvData() = default;
