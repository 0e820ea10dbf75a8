/*
 * Loads Qt's catalogue into the member translator and installs it in the application until
 * destruction.
 */
#include "platform/prompts/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

CQtTranslations::CQtTranslations(const QLocale& locale)
{
    m_loaded = m_translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
               && QCoreApplication::installTranslator(&m_translator);
}

CQtTranslations::~CQtTranslations()
{
    // Only a translator that was both loaded and installed is removed.
    if (m_loaded)
        QCoreApplication::removeTranslator(&m_translator);
}
