#pragma once
// The progress window of a pack or unpack call: a step text and a bar. It exists only where a window can
// be shown (a QApplication, on its thread); callers check for nullptr as for a window that failed to open.
#include <QString>
#include <functional>
#include <memory>

namespace bundrel {

class CProgressDlg {
public:
    virtual ~CProgressDlg() = default;
    virtual void setText(const QString& text) = 0;
    virtual void setRange(int lower, int upper) = 0;
    virtual void setStep(int step) = 0;
    virtual void setPos(int pos) = 0;
    virtual void stepIt() = 0;

    using Factory = std::function<std::unique_ptr<CProgressDlg>()>;
    // A shown window, or nullptr when none can be shown.
    static std::unique_ptr<CProgressDlg> create();
    // Replaces the window maker (tests record the steps); an empty factory restores the default.
    static void setFactory(Factory factory);
};

}  // namespace bundrel
