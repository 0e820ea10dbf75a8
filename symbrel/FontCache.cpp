/*
 * Hands out font descriptions by value, reusing an earlier one when a request comes close enough.
 * GetFont scans the filled slots in order and takes the first match; otherwise makeFont builds a
 * font that goes into the next slot. One instance, created on first use, is shared through
 * fontCache.
 */
#include "symbrel/FontCache.h"

#include <cstdlib>
#include <limits>

namespace symbrel {

namespace {

// Sizes come from template values scaled to the device and may lie anywhere in the int range.
bool near(int a, int b, int64_t tolerance)
{
    // Widened to 64 bits because the difference of two ints can overflow.
    return std::llabs(int64_t(a) - int64_t(b)) <= tolerance;
}

}  // namespace

canvas::LogFont FontCache::GetFont(int height, int width, int escapement, const QString& face, int weight)
{
    for (int i = 1; i <= m_count; ++i) {
        const Slot& s = m_slots[size_t(i)];
        if (near(s.height, height, 1) && near(s.width, width, 1) && near(s.escapement, escapement, 10)
            && near(s.weight, weight, 99) && s.face == face)
            return s.font;
    }
    // Resetting the count is enough to drop the fonts, since the scan stops at m_count; copies
    // handed out earlier stay valid.
    if (m_count >= Slots)
        m_count = 0;
    Slot& s = m_slots[size_t(++m_count)];
    s = {height, width, escapement, weight, face, makeFont(height, width, escapement, face, weight)};
    return s.font;
}

canvas::LogFont FontCache::makeFont(int height, int width, int escapement, const QString& face, int weight)
{
    struct FaceRule {
        const char16_t* contains;
        int charSet;
        int weight;
    };
    static constexpr FaceRule kRules[] = {
        {u"GreekS", canvas::ANSI_CHARSET, 900},
        {u"CommercialPi", canvas::SYMBOL_CHARSET, 500},
        {u"黑", canvas::GB2312_CHARSET, 900},
        {u"Arial Black", canvas::ANSI_CHARSET, 200},
    };
    int charSet = canvas::GB2312_CHARSET, defaultWeight = 500;
    for (const FaceRule& rule : kRules) {
        if (face.contains(QStringView(rule.contains))) {
            charSet = rule.charSet, defaultWeight = rule.weight;
            break;
        }
    }
    canvas::LogFont f;
    // A negative height asks for character height. The lowest int has no positive counterpart, so
    // the highest one stands in for it.
    f.height = height == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = escapement;
    f.weight = weight != 0 ? weight : defaultWeight;
    f.charSet = charSet;
    f.pitchAndFamily = canvas::DEFAULT_PITCH | canvas::FF_MODERN;
    f.faceName = face;
    return f;
}

FontCache& fontCache()
{
    static FontCache cache;
    return cache;
}

}  // namespace symbrel
