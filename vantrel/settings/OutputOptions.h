#pragma once
// The rules of the layout and output option groups of the page settings dialog and its PDF and PLT pages,
// without widgets: what a stored value opens as, and what a typed or chosen value stores. Typed lengths
// are millimetres, or inches when `mm` is false. Lengths shown in a field go through CLengthField, so a
// value left unedited keeps what is stored.
#include <QString>
#include <optional>

namespace outputopt {

constexpr int kMaxLayoutLength = 3200;  // whole millimetres
constexpr int kMaxGap = 80;             // whole millimetres
constexpr double kMaxGapInches = 3.15;

// Maximum layout length: above 3200 mm gives 3200, below 0 gives 0; whole millimetres.
int MaxLayoutLength(double typed, bool mm);
// A gap: whole millimetres, 0 to 80.
int Gap(double typed, bool mm);
// The inch gap spin: one step of 0.01 up or down, within 0 to 3.15.
double GapSpinStep(double shownInches, bool up);
// A margin or inset: tenths of a millimetre (inches: whole millimetres first).
int Margin(double typed, bool mm);
// A PDF margin: always whole millimetres, in tenths.
int PdfMargin(double typed, bool mm);
// Additional margins (tenths of a millimetre) a page can hold: none negative, and the two of each direction
// together shorter than the longest layout. Else the message that refuses them.
bool MarginsFit(int top, int bottom, int left, int right);
QString MarginsTooLargeText();
// A watermark text size typed (millimetres, or inches when `mm` is false): tenths of a millimetre, or none
// when a page cannot hold it (not above 0, or longer than the longest layout).
std::optional<int> WaterMarkTextSize(double typed, bool mm);
QString WaterMarkTextSizeText();

// Precision buttons: 0 "高" (32 dots per mm), 1 "中" (17), 2 "低" (10).
enum Precision { kHigh, kMedium, kLow };
// The button a stored precision opens (clamped to 10 to 50: below 14 low, to 25 medium, above high).
Precision OpeningPrecision(int dotsPerMm);
int PrecisionValue(Precision button);
// The step text beside the buttons: "%.2fMM" or "%.3finch".
QString PrecisionStepText(int dotsPerMm, bool mm);

// Quality outside 0 to 2 opens as 0.
int OpeningQuality(int quality);
// Colour radio: 1 colour, 2 greyscale, anything else black and white (0).
int OpeningColourMode(int mode);

// Line width: negative scales with the output scale (automatic); the magnitude is the factor x 50.
struct LineWidthView {
    bool automatic;
    int slider;  // 1 to 100
    QString text;  // the factor, "%.2f"
};
LineWidthView OpeningLineWidth(int stored);
int Automatic(int stored);  // made negative unless it is already
int Fixed(int stored);      // made non-negative
QString LineWidthText(int slider);
int LineWidthFromText(double typedFactor);

// Folder modes of list 1523: 0 beside the drawing, 1 its sub-folder, 2 the chosen folder, 3 its sub-folder.
int FolderModeEntry(bool chosenFolder, bool subFolder);
void FolderModeFlags(int entry, int& chosenFolder, int& subFolder);  // no selection (-1) leaves them
// The file name combo: the default name's text stores an empty name.
QString StoredFileName(const QString& text);
QString DefaultFileNameText();

}  // namespace outputopt
