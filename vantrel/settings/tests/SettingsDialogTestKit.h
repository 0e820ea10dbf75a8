#pragma once
// Shared pieces of the settings dialog tests: driving the next modal dialog and a stand-in for the
// all-settings dialog.
#include "vantrel/core/PrinterServices.h"
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/settings/AllSettingsContext.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace settingstest {

// The control with that id.
template <class T>
T* Child(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// Types a text into an edit as a user would.
inline void Type(QWidget& dialog, int id, const QString& text)
{
    auto* field = Child<QLineEdit>(dialog, id);
    field->setText(text);
    emit field->textEdited(text);
}

// Runs act on the next modal dialog once it is shown, then ends it when act left it open.
inline void OnNextModal(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The all-settings dialog as its pages see it.
struct FakeAllSettings : AllSettingsContext {
    QString name;
    bool inMemory = false, taskSource = false;
    CConfigurationSet set;
    CPredefineDrawingFormList frameSizes;
    CPrintSettingConfig print;
    CPdfConvertConfig pdf;
    const CSettingConfig* task = nullptr;  // the active task's object, when there is one

    QString ConfigurationName() const override { return name; }
    bool IsNewConfiguration() const override { return false; }
    bool IsInMemory() const override { return inMemory; }
    bool IsTaskSource() const override { return taskSource; }
    CConfigurationSet& WorkingSet() override { return set; }
    CPredefineDrawingFormList& WorkingFrameSizes() override { return frameSizes; }
    CPrintSettingConfig& WorkingPrintSettings() override { return print; }
    CPdfConvertConfig& WorkingPdfSettings() override { return pdf; }
    bool ReadTaskConfig(CSettingConfig& config) const override
    {
        if (!task)
            return false;
        config.Assign(*task);  // throws for an object of another class, as the task's cast does
        return true;
    }
};

// A queue of papers given in millimetres, named P0, P1 ..., numbered as the catalog numbers them, printing
// to "file:/<queue name>"; its first paper is the default.
inline QueueDescription PaperQueue(std::initializer_list<std::pair<double, double>> papersMm)
{
    QueueDescription queue;
    for (const auto& [width, length] : papersMm) {
        QueuePaper paper;
        paper.media = QStringLiteral("P%1").arg(queue.papers.size());
        paper.sizePt = QSizeF(width, length) * (72 / 25.4);
        queue.papers.append(paper);
    }
    return queue;
}

// Printer services over a catalog of the given queues, installed for the life of the scope.
class ScopedPrinterCatalog {
public:
    explicit ScopedPrinterCatalog(QMap<QString, QueueDescription> queues, QString defaultQueue = {})
        : m_reader(new Reader), m_catalog(std::unique_ptr<CQueueReader>(m_reader), nullptr), m_services(m_catalog)
    {
        for (auto it = queues.begin(); it != queues.end(); ++it)
            it->deviceUri = QStringLiteral("file:/") + it.key();
        m_reader->queues = std::move(queues);
        m_reader->defaultQueue = std::move(defaultQueue);
        SetPrinterPaperServices(&m_services);
    }
    ~ScopedPrinterCatalog() { SetPrinterPaperServices(nullptr); }
    CPrinterCatalog& Catalog() { return m_catalog; }
    ScopedPrinterCatalog(const ScopedPrinterCatalog&) = delete;
    ScopedPrinterCatalog& operator=(const ScopedPrinterCatalog&) = delete;

private:
    struct Reader : CQueueReader {
        QMap<QString, QueueDescription> queues;
        QString defaultQueue;
        std::optional<QueueDescription> Read(const QString& name) override
        {
            auto it = queues.constFind(name);
            if (it == queues.constEnd())
                return std::nullopt;
            QueueDescription queue = *it;
            NumberPapers(queue.papers);
            return queue;
        }
        QString DefaultQueue() override { return defaultQueue; }
        QStringList QueueNames() override { return queues.keys(); }
    };
    Reader* m_reader;
    CPrinterCatalog m_catalog;
    CPrinterPaperServices m_services;
};

}  // namespace settingstest
