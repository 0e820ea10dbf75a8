// Qt's own dialogs speak the user's language once its catalogue is installed.
#include "platform/prompts/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString CancelText()
{
    // Built anew on each call, because the button takes its text from the translators installed at
    // that moment.
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslations, StandardButtonsSpeakTheLocale)
{
    const struct {
        QLocale locale;
        bool loaded;
        const char* cancel;
    } cases[] = {{QLocale(QLocale::Chinese, QLocale::China), true, "取消"},
                 {QLocale(QLocale::Chinese, QLocale::Taiwan), true, "取消"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), false, "Cancel"}};
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so its destructor removes one locale's catalogue before
        // the next is tried and the English case finds none left over.
        const CQtTranslations translations(c.locale);
        EXPECT_EQ(translations.Loaded(), c.loaded) << c.cancel;
        EXPECT_EQ(CancelText(), QString::fromUtf8(c.cancel));
    }
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));  // removed with the object
}

// Qt's own file dialog: its labels come from the same catalogue.
TEST(QtTranslations, FileDialogSpeaksChinese)
{
    const CQtTranslations translations(QLocale(QLocale::Chinese, QLocale::China));
    QFileDialog dialog;
    // Keeps the dialog made of Qt widgets; a native one would give the search below no labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(label->text());
    // Looks for a part of the joined text, so neither the label's position nor further characters
    // around the words matter.
    EXPECT_TRUE(labels.join('|').contains(QString::fromUtf8("文件名"))) << labels.join('|').toStdString();
}

}  // namespace
