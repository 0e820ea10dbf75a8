#include "platform/xml/TextWriter.h"

#include <QString>
#include <algorithm>

namespace xml {

namespace {

// As XmlSaveCheck refuses them in a tree: XML 1.0 has no form for these.
bool cannotCarry(const unsigned char* p, const unsigned char* end)
{
    if (*p < 0x20)
        return *p != '\t' && *p != '\n' && *p != '\r';
    return *p == 0xEF && end - p >= 3 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF);
}

}  // namespace

void TextWriter::declaration()
{
    m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    m_document = true;
}

void TextWriter::endStartTag()
{
    if (m_startTagOpen) {
        m_out.append('>');
        m_startTagOpen = false;
    }
}

void TextWriter::open(QByteArrayView name)
{
    endStartTag();
    m_out.append('<').append(name);
    m_open.push_back(name);
    m_startTagOpen = true;
}

void TextWriter::close()
{
    if (m_open.empty()) {
        m_ok = false;
        return;
    }
    if (m_startTagOpen) {
        m_out.append("/>");
        m_startTagOpen = false;
    } else {
        m_out.append("</").append(m_open.back()).append('>');
    }
    m_open.pop_back();
    if (m_open.empty() && m_document)
        m_out.append('\n');
}

// libxml2's escaping of text content in a UTF-8 document: the three markup characters and CR.
void TextWriter::text(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    endStartTag();  // the element holds a text node, even one a NUL cuts to nothing
    if (const qsizetype nul = utf8.indexOf('\0'); nul >= 0)
        utf8 = utf8.first(nul);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    const auto* run = p;  // the bytes not yet written, none of them escaped
    for (; p < end; ++p) {
        const char* escaped = nullptr;
        switch (*p) {
        case '<': escaped = "&lt;"; break;
        case '>': escaped = "&gt;"; break;
        case '&': escaped = "&amp;"; break;
        case '\r': escaped = "&#13;"; break;
        default:
            if ((*p >= 0x20 && *p != 0xEF) || !cannotCarry(p, end))
                continue;
            if (m_uncarried == Uncarried::Refuse) {
                m_ok = false;
                continue;
            }
            // U+FFFD in place of the control character, or of U+FFFE/U+FFFF's three bytes.
            m_out.append(reinterpret_cast<const char*>(run), p - run).append("\xEF\xBF\xBD");
            ++m_replaced;
            if (*p == 0xEF)
                p += 2;
            run = p + 1;
            continue;
        }
        m_out.append(reinterpret_cast<const char*>(run), p - run).append(escaped);
        run = p + 1;
    }
    m_out.append(reinterpret_cast<const char*>(run), end - run);
}

void TextWriter::text(QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {  // most texts (numbers, handles, names): copied into the kept buffer
        m_utf8.resize(text.size());
        std::transform(text.begin(), text.end(), m_utf8.begin(), [](QChar c) { return char(c.unicode()); });
    } else {
        m_utf8 = text.toUtf8();  // Qt's conversion, as the tree's text took it (an unpaired surrogate: U+FFFD)
    }
    this->text(QByteArrayView(m_utf8));
}

void TextWriter::element(QByteArrayView name, QStringView text)
{
    open(name);
    this->text(text);
    close();
}

void TextWriter::element(QByteArrayView name, QByteArrayView utf8)
{
    open(name);
    text(utf8);
    close();
}

void TextWriter::whitespace(QByteArrayView blank)
{
    endStartTag();
    m_out.append(blank);
}

}  // namespace xml
