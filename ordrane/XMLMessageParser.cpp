/*
 * Holds at most one message at a time; creating another deletes the old one first, so pointers
 * handed out earlier become invalid.
 */
#include "ordrane/XMLMessageParser.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/MsgApplication.h"

#include <new>

using namespace ordrane::codes;

CXMLMessageParser::CXMLMessageParser() = default;

CXMLMessageParser::~CXMLMessageParser()
{
    ReleaseInterface();
}

CXMLMessageParser& CXMLMessageParser::operator=(const CXMLMessageParser& other)
{
    // Self-assignment keeps the current message, which CreateInterface would delete.
    if (this != &other) {
        IMsgApplication* fresh = nullptr;
        CreateInterface(&fresh);
    }
    return *this;
}

int CXMLMessageParser::CreateInterface(IMsgApplication** message)
{
    ReleaseInterface();
    // With nothrow a failed allocation gives null, which the caller receives together with -104.
    m_pMessage = new (std::nothrow) ordrane::CMsgApplication;
    *message = m_pMessage;
    return m_pMessage ? 0 : kOutOfMemory;
}

void CXMLMessageParser::ReleaseInterface()
{
    delete m_pMessage;
    m_pMessage = nullptr;
}
