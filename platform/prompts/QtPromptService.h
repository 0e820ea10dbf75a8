#pragma once
// The prompt service of every program with a QApplication: message boxes, file and folder pickers, the colour
// chooser and opening a file with the desktop's program, on Qt. Installed at start-up; tests install a
// scripted service instead.
#include "platform/system/Prompt.h"

#include <utility>

class CQtPromptService : public sys::PromptService {
public:
    // `productName` captions the boxes whose caller gives no caption.
    explicit CQtPromptService(QString productName) : m_productName(std::move(productName)) {}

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
    QString Caption(const QString& caption) const { return caption.isEmpty() ? m_productName : caption; }

    QString m_productName;
};
