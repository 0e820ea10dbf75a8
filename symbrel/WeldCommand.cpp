/*
 * Keeps a weld symbol as nine code bytes and changes them command by command. Byte 0 holds mode
 * bits, byte 1 line marks or an extension number, and bytes 2 to 7 form three pairs, one byte for
 * each side of the line; byte 8 belongs to command 26. apply chooses the rule for a command, and
 * most rules are toggles, so repeating a command takes its symbol away again. The mode characters
 * and hidden flags change along with the bytes and must stay in step with them.
 */
#include "symbrel/WeldCommand.h"

namespace symbrel {

namespace {

// An empty byte is 0x80 and not 0, because codeBytes stops at the first zero and would drop
// everything behind it.
constexpr uint8_t kUnset = 0x80;

}  // namespace

WeldCommand::WeldCommand()
{
    reset();
}

WeldCommand::WeldCommand(QByteArrayView code) : WeldCommand()
{
    // Bytes the stored code lacks keep the values from reset: 0x80 up to byte 7, zero for byte 8.
    for (qsizetype i = 0; i < code.size() && i < 9; ++i)
        m_code[size_t(i)] = uint8_t(code[i]);
    symmetric = (m_code[0] & 1) ? 'y' : 'n';
    doubleSided = (m_code[0] & 2) ? 'y' : 'n';
}

void WeldCommand::reset()
{
    m_code.fill(0);
    for (int i = 0; i <= 7; ++i)
        m_code[size_t(i)] = kUnset;
    m_hidden.fill('n');
    symmetric = doubleSided = 'n';
    side = 's';
}

void WeldCommand::setHidden(std::initializer_list<int> flags, bool hide)
{
    for (const int f : flags)
        m_hidden[size_t(f)] = hide ? 'y' : 'n';
}

bool WeldCommand::toggle(int index, uint8_t value, uint8_t mask)
{
    uint8_t& b = m_code[size_t(index)];
    // Command 3 stores 0x93 under mask 0x9F; given again, it matches and the byte returns to 0x80.
    // Any other symbol in the byte is simply replaced.
    if ((b & mask) == (value & mask)) {
        b = kUnset;
        return false;
    }
    b = value;
    return true;
}

void WeldCommand::clearMarkedSupplementary(int index)
{
    if (m_code[size_t(index)] & 0x10)
        m_code[size_t(index)] = kUnset;
}

void WeldCommand::weldSymbol(int n)
{
    sideSymbol(uint8_t(0x90 + n), 0x9F, n == 12 || n == 13);  // spot and seam welds stand across the line once
}

// A weld or special symbol on the arrow's side, or on both sides of a symmetric weld; a supplementary
// byte marked with bit 0x10 gives way to it.
void WeldCommand::sideSymbol(uint8_t value, uint8_t mask, bool onceAcross)
{
    if (symmetric != 'y') {
        const int t = sideByte(2);
        // Bytes 2 and 3 pair with 6 and 7, hence the + 4. The supplementary byte is cleared only
        // when a symbol was set, not when it was removed.
        if (toggle(t, value, mask))
            clearMarkedSupplementary(t + 4);
        return;
    }
    if ((m_code[2] & mask) == value) {
        m_code[2] = m_code[3] = kUnset;
        return;
    }
    m_code[2] = value;
    clearMarkedSupplementary(6);
    // A symbol standing across the line is stored in byte 2 alone, so that it is not drawn a
    // second time for the other side.
    m_code[3] = onceAcross ? kUnset : value;
    clearMarkedSupplementary(7);
}

void WeldCommand::contour(int c)
{
    const uint8_t value = uint8_t(0xA0 + c);
    if (symmetric != 'y') {
        toggle(sideByte(4), value, 0x0F);
    } else if ((m_code[4] & 0x0F) == c) {
        m_code[4] = m_code[5] = kUnset;
    } else {
        m_code[4] = m_code[5] = value;
    }
}

void WeldCommand::specialSymbol(int m)
{
    sideSymbol(uint8_t(0x20 + m), 0x2F, m == 4);
}

void WeldCommand::supplementaryExtension(int s)
{
    const uint8_t value = uint8_t(0x80 + s);
    if (symmetric != 'y') {
        toggle(sideByte(6), value, 0x3F);
    } else if ((m_code[6] & 0x3F) == s) {
        m_code[6] = m_code[7] = kUnset;
    } else {
        m_code[6] = m_code[7] = value;
    }
}

void WeldCommand::apply(int command, bool arrowSide)
{
    if (command >= 1 && command <= 13) {
        weldSymbol(command);
    } else if (command >= 14 && command <= 16) {
        contour(command - 13);
    } else if (command == 33) {
        contour(4);
    } else if (command == 17) {
        toggle(3, 0x42, 0x4F);
    } else if (command == 18) {
        toggle(sideByte(6), 0x83, 0x3F);
    } else if (command >= 19 && command <= 21) {
        // Commands 19 to 21 flip bits 0x10, 0x20 and 0x40 independently, so these marks can be
        // combined: 19 then 21 gives 0xD0.
        m_code[1] = uint8_t((m_code[1] ^ (0x10 << (command - 19))) | kUnset);
    } else if (command >= 22 && command <= 25) {
        specialSymbol(command - 21);
    } else if (command == 26) {
        symmetric = 'y';
        // Repeating command 26 clears byte 8 but leaves the weld symmetric; command 28 switches
        // that mode off.
        m_code[8] = m_code[8] == 0xAA ? 0 : 0xAA;
        m_code[0] |= 1;
        setHidden({27, 29}, true);
    } else if (command == 27) {
        side = arrowSide ? 's' : 'x';
    } else if (command == 28) {
        symmetric = symmetric == 'y' ? 'n' : 'y';
        m_code[0] = symmetric == 'y' ? uint8_t(m_code[0] | 1) : uint8_t(m_code[0] & ~1);
        setHidden({27, 29}, symmetric == 'y');
    } else if (command == 29) {
        doubleSided = doubleSided == 'y' ? 'n' : 'y';
        m_code[0] = doubleSided == 'y' ? uint8_t(m_code[0] | 2) : uint8_t(m_code[0] & ~2);
        setHidden({27, 28}, doubleSided == 'y');
    } else if (command >= 34 && command <= 36) {
        supplementaryExtension(command - 30);
    } else if (command == 37 || command == 38) {
        // Flags 22 to 25 are left alone. Only command 32 clears these hidden flags and bit 4 of
        // byte 0 again.
        for (int f = 1; f <= 21; ++f)
            m_hidden[size_t(f)] = 'y';
        m_hidden[26] = 'y';
        m_code[1] = uint8_t(0x80 + command - 32);
        m_code[0] |= 4;
    } else if (command == 32) {
        reset();
    }
}

bool WeldCommand::emptySymmetric() const
{
    if (symmetric != 'y' || m_code[0] != 0x81)
        return false;
    for (int i = 1; i <= 7; ++i)
        if (m_code[size_t(i)] != kUnset)
            return false;
    return true;
}

QByteArray WeldCommand::codeBytes() const
{
    QByteArray bytes;
    for (const uint8_t b : m_code) {
        if (b == 0)
            break;
        bytes.append(char(b));
    }
    return bytes;
}

}  // namespace symbrel
