#pragma once
// The byte rules of the welding dialog's commands over the nine weld code bytes, the mode characters and
// the hidden flags of its buttons: buttons 1..26 (weld, contour, supplementary and special symbols),
// 27..29 the check boxes "在箭头侧", "对称焊缝", "双面焊缝", 32 "重选", 33..38 the extensions.
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace symbrel {

class SYMBREL_EXPORT WeldCommand {
public:
    static constexpr int Flags = 31;  // hidden flags of buttons 1..31

    WeldCommand();
    // From a stored code (bytes 0..8; missing bytes read as a new code's).
    explicit WeldCommand(QByteArrayView code);

    // One command; `arrowSide` is the state of "在箭头侧" after a click on it (command 27).
    void apply(int command, bool arrowSide = true);
    // The empty symmetric weld that OK refuses.
    bool emptySymmetric() const;
    // The code as the work table holds it: the bytes up to the first zero.
    QByteArray codeBytes() const;

    bool hidden(int flag) const { return m_hidden[size_t(flag)] == 'y'; }
    uint8_t byte(int i) const { return m_code[size_t(i)]; }
    char symmetric = 'n', doubleSided = 'n', side = 's';

private:
    void reset();
    void weldSymbol(int n);
    void contour(int c);
    void specialSymbol(int m);
    void sideSymbol(uint8_t value, uint8_t mask, bool onceAcross);
    void supplementaryExtension(int s);
    // Toggles the side's byte: back to 0x80 when it holds the value under the mask, else the value.
    bool toggle(int index, uint8_t value, uint8_t mask);
    void clearMarkedSupplementary(int index);
    void setHidden(std::initializer_list<int> flags, bool hide);
    int sideByte(int first) const { return side == 's' ? first : first + 1; }

    std::array<uint8_t, 15> m_code{};
    std::array<char, Flags + 1> m_hidden{};
};

}  // namespace symbrel
