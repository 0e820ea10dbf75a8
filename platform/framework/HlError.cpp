/*
 * Builds the framework's errors, settling code and text in the constructor so that what() only
 * hands out a stored string. Texts come from CSharedGlobals by code, with a default passed along;
 * the derived errors append their details after a colon.
 */
#include "platform/framework/HlError.h"

#include "platform/framework/RuntimeClass.h"
#include "platform/framework/SharedGlobals.h"

HlError::HlError(int code, QString text) : m_code(code), m_text(std::move(text))
{
    // Uses m_text because `text` has already been moved from. Code 6 gives a string starting with
    // "E6: ", in UTF-8.
    m_what = QStringLiteral("E%1: %2").arg(code).arg(m_text).toStdString();
}

// A null class shows as "?", so the message can still be built.
static QString classNameOf(const CRuntimeClass* c)
{
    return c ? QString::fromLatin1(c->m_lpszClassName) : QStringLiteral("?");
}

HlErrorNotThatKindOfClass::HlErrorNotThatKindOfClass(const CRuntimeClass* objectClass,
                                                     const CRuntimeClass* wantedClass)
    : HlError(6, CSharedGlobals::ErrorWarningText(6, QStringLiteral("对象类型错误")) + QStringLiteral(": ") +
                     classNameOf(objectClass) + QStringLiteral(" -> ") + classNameOf(wantedClass)),
      m_objectClass(objectClass),
      m_wantedClass(wantedClass)
{
}

HlErrorInvalidArgs::HlErrorInvalidArgs(const QString& where)
    : HlError(1, CSharedGlobals::ErrorWarningText(1, QStringLiteral("未知错误")) + QStringLiteral(": ") + where)
{
}

void ThrowHlError(int code, const QString& defaultText)
{
    throw HlError(code, CSharedGlobals::ErrorWarningText(code, defaultText));
}
