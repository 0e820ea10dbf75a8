#pragma once
// XML written straight to UTF-8 bytes, without a tree: the same bytes Document::save gives for the tree the
// same calls would build (a text-free element as "<name/>", text escaped as libxml2 escapes it, a document
// ended by a line break after its root), for records written by the thousand. Like save(), it refuses text
// XML cannot carry (C0 controls other than tab, LF and CR; U+FFFE and U+FFFF): ok() turns false; or, for
// documents that must be written whatever their texts hold, it puts U+FFFD in each such character's place
// and counts them. As a text node stops at a NUL, text is cut at its first NUL.
#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <vector>

namespace xml {

class TextWriter {
public:
    enum class Uncarried { Refuse, Replace };

    // Appends to `out`, whose storage may be kept from one document to the next.
    explicit TextWriter(QByteArray& out, Uncarried uncarried = Uncarried::Refuse) : m_out(out), m_uncarried(uncarried) {}

    // The UTF-8 declaration; closing the root then ends the document with a line break.
    void declaration();
    // Element names are valid XML names that outlive their element (string literals, names held by the caller).
    void open(QByteArrayView name);
    void close();
    void text(QStringView text);
    void text(QByteArrayView utf8);
    void element(QByteArrayView name, QStringView text);
    void element(QByteArrayView name, QByteArrayView utf8);
    // White space between elements (indentation), written as it is.
    void whitespace(QByteArrayView blank);

    bool ok() const { return m_ok; }
    // The characters written as U+FFFD (Uncarried::Replace).
    qsizetype replaced() const { return m_replaced; }
    // The open elements: 0 once the root is closed.
    int depth() const { return int(m_open.size()); }

private:
    void endStartTag();

    QByteArray& m_out;
    Uncarried m_uncarried;
    qsizetype m_replaced = 0;
    std::vector<QByteArrayView> m_open;
    QByteArray m_utf8;  // a non-ASCII text's bytes, kept for the next
    bool m_startTagOpen = false;  // "<name" written, its '>' not yet
    bool m_document = false;
    bool m_ok = true;
};

}  // namespace xml
