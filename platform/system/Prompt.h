#pragma once
// Message boxes, pickers and "open with the desktop's program" behind one injectable service, so library
// code keeps the Windows button sets and results while tests script the answers and never block.
// The Qt implementation lives with the GUI code; without one, prompts are logged and take their default.
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace sys {

// Windows message-box styles and results, by their numeric values (callers and stored settings use them).
enum MessageBoxStyle : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_BUTTONMASK = 0xF, MB_ICONMASK = 0xF0,
};
enum DialogResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Beside the Windows sets (0 to 6): the overwrite question of unpacking, buttons "是", "否", "全是", "全否"
// answered 1 to 4 in that order; Esc or closing the box answers "否".
constexpr unsigned MB_OVERWRITE_CHOICES = 0x7;
enum OverwriteAnswer : int { IDOVERWRITE = 1, IDKEEP = 2, IDOVERWRITEALL = 3, IDKEEPALL = 4 };

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual int messageBox(const QString& text, const QString& caption, unsigned style) = 0;
    virtual std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                                const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& path,
                                                const QString& filter) = 0;
    virtual std::optional<QString> folder(const QString& caption, const QString& start) = 0;
    virtual bool openWithDesktop(const QString& path) = 0;
    // The system colour chooser, opened on `initial` (0x00BBGGRR): the chosen colour, or none on Cancel. A
    // service without a chooser answers none.
    virtual std::optional<quint32> chooseColour(quint32 initial, const QString& caption);

    // Yes/No question with a question icon: true on Yes.
    bool question(const QString& text, const QString& caption);
};

// The first button's result of a style: what a prompt nobody answers gives.
int defaultResult(unsigned style);

// The process-wide service; setPrompts(nullptr) restores the logging default. Not owned.
PromptService& prompts();
void setPrompts(PromptService* service);

// What answers when no service is installed but the process has a QApplication: the desktop's boxes of a
// library's host that installed none. The provider answers none where nobody can answer (no display); then
// the prompt is logged as without one.
using DesktopPromptsProvider = PromptService* (*)();
void setDesktopPrompts(DesktopPromptsProvider provider);

// Records every prompt and answers from queues; with an empty queue the default answer is given.
class ScriptedPromptService : public PromptService {
public:
    struct Prompt {
        QString kind;  // "message", "open", "openMany", "save", "folder", "desktop", "colour"
        QString text;
        QString caption;
        unsigned style = 0;
    };

    std::vector<Prompt> asked;
    std::deque<int> messageAnswers;
    std::deque<std::optional<QString>> pathAnswers;  // open, save and folder pickers, in order
    std::deque<QStringList> manyAnswers;
    std::deque<std::optional<quint32>> colourAnswers;  // colour choosers, in order; none when empty
    bool desktopResult = true;

    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& path,
                                        const QString& filter) override;
    std::optional<QString> folder(const QString& caption, const QString& start) override;
    bool openWithDesktop(const QString& path) override;
    std::optional<quint32> chooseColour(quint32 initial, const QString& caption) override;

private:
    std::optional<QString> nextPath(const QString& kind, const QString& caption, const QString& text);
};

// Installs a service for the life of a scope (tests).
class ScopedPrompts {
public:
    explicit ScopedPrompts(PromptService& s) { setPrompts(&s); }
    ~ScopedPrompts() { setPrompts(nullptr); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;
};

}  // namespace sys
