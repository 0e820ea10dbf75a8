#pragma once
// Creates and owns one interface-call message. The message, and every list and parameter obtained from it,
// lives until the next CreateInterface, an assignment to the parser or the parser's end.
#include "ordrane/MsgInterfaces.h"
#include "ordrane/OrdraneExport.h"

namespace ordrane { class CMsgApplication; }

class ORDRANE_EXPORT CXMLMessageParser {
public:
    CXMLMessageParser();
    ~CXMLMessageParser();
    CXMLMessageParser(const CXMLMessageParser&) = delete;
    // Gives this parser a new empty message; the other's message is not copied.
    CXMLMessageParser& operator=(const CXMLMessageParser& other);

    // Replaces the current message by a new empty one and hands it out; -104 when there is no memory.
    int CreateInterface(IMsgApplication** message);

private:
    void ReleaseInterface();

    ordrane::CMsgApplication* m_pMessage = nullptr;
};
