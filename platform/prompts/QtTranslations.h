#pragma once
// Qt's own texts (the standard buttons, the file and colour dialogs) in the user's language: the qtbase
// catalogue of the locale, from the folder Qt's translations are installed in, for the life of the object.
#include <QLocale>
#include <QTranslator>

class CQtTranslations {
public:
    explicit CQtTranslations(const QLocale& locale = QLocale::system());
    ~CQtTranslations();
    CQtTranslations(const CQtTranslations&) = delete;
    CQtTranslations& operator=(const CQtTranslations&) = delete;

    // False when the locale has no catalogue (English, or the translations are not installed).
    bool Loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
