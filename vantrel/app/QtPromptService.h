#pragma once
// The program's prompt service: message boxes, file and folder pickers and opening a file with the
// desktop's program, on Qt. Installed at start-up; tests install a scripted service instead.
#include "platform/system/Prompt.h"

class QWidget;

class CQtPromptService : public sys::PromptService {
public:
    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& path,
                                        const QString& filter) override;
    std::optional<QString> folder(const QString& caption, const QString& start) override;
    bool openWithDesktop(const QString& path) override;
};
