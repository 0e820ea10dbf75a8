#pragma once
// A base class for hosts: one integer, 0 when new. Nothing inside the library uses it.
#include "ordrane/OrdraneExport.h"

class ORDRANE_EXPORT COvData {
public:
    COvData();
    COvData(const COvData& other);
    COvData& operator=(const COvData& other);
    virtual ~COvData();

    int m_nData;
};
