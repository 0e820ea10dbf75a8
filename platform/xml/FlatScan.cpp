/*
 * Reads a small, plain subset of XML straight into a FlatTree and declines the rest, which is left
 * to libxml2. One position moves forward through the bytes, while a stack of open names pairs the
 * tags and tells when the root is closed. A false result means malformed or merely outside the
 * subset: attributes, comments, CDATA and prefixed names all end the scan. Nodes are added as they
 * are met, so after a false result the tree may already hold part of the document.
 */
#include "platform/xml/FlatScan.h"

#include <vector>

namespace xml::detail {

namespace {

// Larger or deeper documents are left to libxml2 and its own limits.
constexpr qsizetype kMaxBytes = qsizetype(1) << 20;
// With 200 elements open a further start tag is refused, even that of an empty element.
constexpr int kMaxDepth = 200;
constexpr qsizetype kMaxName = 1000;

// Only ASCII letters and the underscore. A colon or an accented letter is legal in XML, but such
// names are declined here.
bool isNameStart(uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(uchar c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// What a text node may hold and still be blank (libxml2's test).
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters XML 1.0 allows: surrogates, FFFE, FFFF and control characters other than tab, LF
// and CR are out.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence of one XML character at `p` (not ASCII); 0 when there is none.
int utf8Length(const uchar* p, const uchar* end)
{
    const uchar c = p[0];
    // C0 and C1 could only begin overlong forms, and F5 upwards would lie beyond 10FFFF, so none
    // of them starts a sequence.
    const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || end - p < length)
        return 0;
    // Keeps the payload bits of the first byte. For E5 9B BE the length is 3, the mask 0F and the
    // start value 5; adding 1B and 3E, six bits each, gives 56FE.
    char32_t value = c & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (p[i] & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
    // E0 80 80 decodes to 0, below the 800 that three bytes must reach, and is refused. F4 90 80
    // 80 gives 110000 and fails isXmlChar.
    return value >= least[length] && isXmlChar(value) ? length : 0;
}

// Expects a character already checked by isXmlChar, as reference() returns it. E9, for example,
// becomes C3 A9.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | c >> 6)).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | c >> 12)).append(char(0x80 | (c >> 6 & 0x3F))).append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | c >> 18)).append(char(0x80 | (c >> 12 & 0x3F)));
        out.append(char(0x80 | (c >> 6 & 0x3F))).append(char(0x80 | (c & 0x3F)));
    }
}

// Good for one scan, since the position is never reset. The stacked names are views into the
// input, so the bytes must outlive the scanner.
class Scanner {
public:
    Scanner(QByteArrayView bytes, const ParseOptions& options, FlatTree& tree)
        : m_p(reinterpret_cast<const uchar*>(bytes.data())), m_end(m_p + bytes.size()),
          m_dropBlank(options.dropBlankText), m_tree(tree)
    {
    }

    bool run()
    {
        if (!declaration())
            return false;
        skipSpaces();
        if (!content())
            return false;
        skipSpaces();
        return m_p == m_end;
    }

private:
    bool declaration()
    {
        // The declaration must match byte for byte from the first byte. Single quotes, another
        // encoding or a standalone part make the scan decline; having no declaration is accepted.
        for (const char* known : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"})
            if (skip(known))
                return true;
        return !skip("<?");  // any other declaration is libxml2's
    }

    // The root element with everything in it.
    bool content()
    {
        if (!startTag())
            return false;
        // An empty root element never enters the stack, so the loop is then skipped.
        while (!m_names.empty()) {
            // A '<' not followed by '/' is tried as a start tag, where '!' and '?' fail the name
            // test. Input that ends with elements still open falls to text(), which refuses it.
            const bool done = m_p < m_end && *m_p == '<' ? (m_p + 1 < m_end && m_p[1] == '/' ? endTag() : startTag())
                                                         : text();
            if (!done)
                return false;
        }
        return true;
    }

    bool startTag()
    {
        if (m_end - m_p < 2 || *m_p != '<' || !isNameStart(m_p[1]) || int(m_names.size()) >= kMaxDepth)
            return false;
        ++m_p;
        const QByteArrayView tagName = name();
        if (tagName.size() > kMaxName)
            return false;
        skipSpaces();
        if (skipChar('>')) {
            m_tree.openElement(tagName);
            m_names.push_back(tagName);
            return true;
        }
        if (!skipChar('/') || !skipChar('>'))
            return false;  // attributes, or no tag at all
        // Closed at once and kept off the stack, because no end tag will follow.
        m_tree.openElement(tagName);
        m_tree.closeElement();
        return true;
    }

    bool endTag()
    {
        // content() has already seen the '<' and '/' stepped over here.
        m_p += 2;
        // The tag must close the innermost open element, so crossed tags are refused.
        if (m_p == m_end || name() != m_names.back())
            return false;
        skipSpaces();
        if (!skipChar('>'))
            return false;
        m_tree.closeElement();
        m_names.pop_back();
        return true;
    }

    // A run of text up to the next tag, as one text node (none when blank and blanks are dropped).
    bool text()
    {
        const uchar* start = m_p;
        bool blank = true, decoded = false;
        while (m_p < m_end && *m_p != '<') {
            const uchar c = *m_p;
            if (c == '&') {
                // Text without references stays a view of the input. The first reference copies
                // what was read so far: for "a&lt;b" the buffer gets "a", then '<', and the loop
                // below adds 'b'.
                if (!decoded) {
                    m_decoded.resize(0);  // keeps the capacity
                    m_decoded.append(reinterpret_cast<const char*>(start), m_p - start);
                }
                decoded = true;
                const char32_t value = reference();
                if (!value)
                    return false;
                // A reference to a space or line break is still blank, so text made of nothing
                // else can be dropped.
                blank = blank && isBlank(value);
                appendUtf8(m_decoded, value);
                continue;
            }
            // libxml2 turns CR into LF and refuses "]]>"; both are left to it.
            const int length = c >= 0x80 ? utf8Length(m_p, m_end) : (c >= 0x20 || c == '\t' || c == '\n') && c != '>';
            if (length == 0)
                return false;
            blank = blank && (c == ' ' || c == '\t' || c == '\n');
            if (decoded)
                m_decoded.append(reinterpret_cast<const char*>(m_p), length);
            m_p += length;
        }
        // Text must be ended by a tag; running out of input here means an element was left open.
        if (m_p == m_end)
            return false;
        // A view of m_decoded holds only until the next run with a reference refills the buffer.
        const QByteArrayView run = decoded ? QByteArrayView(m_decoded) : QByteArrayView(start, m_p - start);
        if (!run.isEmpty() && !(blank && m_dropBlank))
            m_tree.addLeaf(NodeType::Text, {}, run);
        return true;
    }

    // The character a reference at '&' stands for (0 for one libxml2 must judge), stepping over it.
    char32_t reference()
    {
        ++m_p;
        if (m_p < m_end && *m_p == '#')
            return characterReference();
        // The semicolon is part of each name, so "&lt" without one matches nothing.
        static const struct { const char* name; char32_t value; } kPredefined[] = {
            {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
        for (const auto& [text, value] : kPredefined)
            if (skip(text))
                return value;
        return 0;
    }

    char32_t characterReference()
    {
        ++m_p;
        const bool hex = skipChar('x');
        char32_t value = 0;
        int digits = 0;
        // Eight digits fit 32 bits in either base. A ninth may still be read, but the check below
        // then declines, even if the extra digits are leading zeros. "&#x41;" gives 4 * 16 + 1 =
        // 65, an 'A'.
        for (; m_p < m_end && digits <= 8; ++m_p, ++digits) {
            const uchar c = *m_p;
            const int digit = c >= '0' && c <= '9'         ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        // Zero is free to mean failure, since it is not a character XML allows.
        return digits > 0 && digits <= 8 && skipChar(';') && isXmlChar(value) ? value : 0;
    }

    QByteArrayView name()
    {
        const uchar* start = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        // May be empty; endTag() then finds it unequal to the open name, which has at least one
        // character.
        return QByteArrayView(start, m_p - start);
    }

    void skipSpaces()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    bool skipChar(char c)
    {
        if (m_p == m_end || *m_p != uchar(c))
            return false;
        ++m_p;
        return true;
    }

    bool skip(QByteArrayView literal)
    {
        // The position moves only on a full match, so callers can try one literal after another.
        if (m_end - m_p < literal.size() || QByteArrayView(m_p, literal.size()) != literal)
            return false;
        m_p += literal.size();
        return true;
    }

    const uchar* m_p;
    const uchar* m_end;
    const bool m_dropBlank;
    FlatTree& m_tree;
    std::vector<QByteArrayView> m_names;  // the open elements
    QByteArray m_decoded;                 // a run of text with its references replaced
};

}  // namespace

bool scanFlat(QByteArrayView bytes, const ParseOptions& options, FlatTree& tree)
{
    // The size is tested first, so a document over the limit leaves the tree untouched; exactly
    // 1048576 bytes still pass.
    return bytes.size() <= kMaxBytes && Scanner(bytes, options, tree).run();
}

}  // namespace xml::detail
