#pragma once
// Inside the library: the text rules of DEF and GXK lines. They work on decoded characters, so a GBK trail
// byte is never taken for a separator.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace ordrane::deftext {

// Every blank and tab removed; the text ends at the first CR, LF or NUL.
QString treat_string(const QString& text);
// Every tab removed, blanks kept; the text ends at the first CR or LF.
QString treat_string_lc(const QString& text);
// The pieces between one-character separators; the last piece only when it is not empty.
void ApartString(const QString& text, QStringList& out, const QString& separator);
// The nearer end of the int range for a value beyond it.
int clampedInt(qlonglong value);
// ceil(x - 0.5): the whole number a real is written as when it lies within 0.01 of it; beyond the int range
// the nearer end of it, and 0 for not a number.
int my_ceil(float x);
// The whole part of a real (toward zero, as a cast to int gives it); beyond the int range the nearer end of
// it, and 0 for not a number.
int wholeInt(float x);
// A real as the files write it: the whole number when within 0.01 of it, otherwise "%f".
QByteArray realText(float x);

// The next line of a stream as fgets with a buffer of maxBytes + 1 reads it (a longer line goes on in the
// next read), decoded from GBK; nothing at the end of the stream.
std::optional<QString> readLine(FILE* stream, int maxBytes);

// scanf over decoded text: conversions in order, literals matched; the first mismatch ends the scan, and
// later targets keep the values they were given beforehand.
class LineScanner {
public:
    explicit LineScanner(const QString& text) : m_text(text) {}
    LineScanner& d(int& value);       // %d
    LineScanner& x(unsigned& value);  // %x
    LineScanner& f(float& value);     // %f
    // %c; a character outside ASCII, which the one-byte field cannot hold, is passed over and the target keeps
    // its value.
    LineScanner& c(char& value);
    LineScanner& lit(char literal);
    // What is left after the last conversion or literal matched (the %s at the end of a format).
    QString rest() const { return m_text.mid(m_pos); }
    int count() const { return m_count; }

private:
    // What scanf's %d, %x and %f take: a sign, then decimal digits; hexadecimal digits after an optional 0x;
    // digits with a point (or a point and digits) and an optional exponent.
    enum class Number { Decimal, Hex, Real };

    // The text of a number of the kind at the position (after blanks); empty, ending the scan, when none
    // starts there.
    QString take(Number kind);
    qsizetype numberEnd(qsizetype i, Number kind) const;
    qsizetype digitsFrom(qsizetype i, bool hex) const;
    char16_t at(qsizetype i) const;  // NUL past the end

    QString m_text;
    qsizetype m_pos = 0;
    bool m_ok = true;
    int m_count = 0;
};

}  // namespace ordrane::deftext
