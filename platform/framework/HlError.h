#pragma once
// Errors raised by readers and writers of stored data. The document boundary, every thread entry and every
// command handler catch HlError and report it; nothing ends the program.
#include <QString>
#include <exception>
#include <string>

struct CRuntimeClass;

class HlError : public std::exception {
public:
    HlError(int code, QString text);
    int Code() const { return m_code; }
    const QString& Text() const { return m_text; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_text;
    std::string m_what;
};

// A stored object is not of the class its caller expects (error code 6).
class HlErrorNotThatKindOfClass : public HlError {
public:
    HlErrorNotThatKindOfClass(const CRuntimeClass* objectClass, const CRuntimeClass* wantedClass);
    const CRuntimeClass* ObjectClass() const { return m_objectClass; }
    const CRuntimeClass* WantedClass() const { return m_wantedClass; }

private:
    const CRuntimeClass* m_objectClass;
    const CRuntimeClass* m_wantedClass;
};

// A caller handed the framework an argument it cannot work with (error code 1, "unknown error").
class HlErrorInvalidArgs : public HlError {
public:
    explicit HlErrorInvalidArgs(const QString& where);
};

// Throws HlError with the code and the code's registered text (defaultText when none is registered).
[[noreturn]] void ThrowHlError(int code, const QString& defaultText);
