#include "platform/xml/XmlInternal.h"

#include "platform/system/InputFile.h"

#include <climits>
#include <libxml/encoding.h>
#include <libxml/parser.h>

namespace xml::detail {

namespace {

xmlParserInputPtr refuseOutsideResource(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;  // the parser reports the entity as not loaded
}

}  // namespace

void ensureInitialised()
{
    static const bool done = [] {
        xmlInitParser();
        xmlAddEncodingAlias("GBK", "GB2312");
        xmlSetExternalEntityLoader(refuseOutsideResource);
        return true;
    }();
    (void)done;
}

QString takeXml(xmlChar* s)
{
    const QString text = fromXml(s);
    xmlFree(s);
    return text;
}

Error errorWith(const QString& message)
{
    Error e;
    e.message = message;
    return e;
}

void setError(Error* out, const Error& error)
{
    if (out)
        *out = error;
}


ErrorCapture::ErrorCapture()
    : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(this, &ErrorCapture::collect);
}

ErrorCapture::~ErrorCapture()
{
    xmlSetStructuredErrorFunc(m_previousContext, m_previous);
}

void ErrorCapture::collect(void* self, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    Error e;
    e.line = error->line;
    e.column = error->int2;
    e.code = error->code;
    e.message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    static_cast<ErrorCapture*>(self)->m_errors.append(e);
}

Error ErrorCapture::first(const QString& fallback) const
{
    return m_errors.isEmpty() ? errorWith(fallback) : m_errors.first();
}

bool readFile(const QString& path, QByteArray* bytes, Error* error)
{
    // No larger than the parser takes; a FIFO, device or folder is refused without waiting on it.
    sys::InputFileError refusal;
    std::optional<QByteArray> read = sys::readInputFile(path, INT_MAX, &refusal);
    if (!read) {
        setError(error, errorWith(QStringLiteral("cannot open %1: %2").arg(path, refusal.reason)));
        return false;
    }
    *bytes = std::move(*read);
    return true;
}

bool fitsParser(const QByteArray& bytes, Error* error)
{
    if (bytes.size() <= INT_MAX)
        return true;
    setError(error, errorWith(QStringLiteral("document too large")));
    return false;
}

}  // namespace xml::detail
