#pragma once
// String utilities for the text formats of process-planning data: key and value lines, separated lists,
// numbered lines, page markers and the section markers of process-card text files.
//
// Text functions work on QString and search characters. The HugeStr_ functions work in place on the caller's
// NUL-terminated byte buffer (which must be writable even where the argument is const): they move the
// caller's pointer or write a terminator into the buffer, and their outputs point into that buffer.
// An empty separator matches nowhere, so a text is never split on it.
#include "basnell/BasnellExport.h"

#include <QMap>
#include <QString>
#include <QStringList>

class BASNELL_EXPORT CCappStr {
public:
    // "a==b" into "a" and "b", both untrimmed; false (both empty) without "==".
    static bool GetTwoStr(QString text, QString& first, QString& second);

    // count < 1: splits fully (a trailing separator adds no empty piece) and sets count to the number of
    // pieces. count >= 1: at most count pieces, the last holding the rest; true only when exactly count.
    static bool GetStrList(QString text, int& count, QStringList& list, QString separator);

    // Optional leading sign, then only digits and dots, after trimming white space ("" and "-" pass).
    static bool IsNumeric(QString text);

    // Leading white space, optional sign, the digits up to the first other character; 0 when none.
    static int stoi(QString text);
    static long stol(QString text);
    static float stof(QString text);

    // "[页面:<n>]" anywhere in the text and ending it: page = n. Otherwise false with page -1.
    static bool GetPageNo(QString text, int& page);

    // True for the 14 section and data markers (whole line, untrimmed) and for page markers.
    static bool IsNewInfoBegin(QString line);

    static QString itos(int value);

    // 1 for a field the process-planning database keeps itself ("ID" followed by more, "F_DOCID", ...).
    static int IsCAPPDBSelfField(QString fieldName);

    // The n-th LF-terminated line (from 1), right-trimmed; 0 and line untouched when there is none.
    static int ReadLine(QString& line, const QString& text, int n);

    // Every piece before a separator (empty ones too), then the rest when it is not empty.
    static bool GetArrayFromString(const QString& text, const QString& separator, QStringList& list);
    static bool GetStringFromArray(const QStringList& list, const QString& separator, QString& text);

    // "key=value" pieces separated by ";" (or the separator given): keys trimmed, values right-trimmed.
    static bool GetKeyValueFromString(const QString& text, QMap<QString, QString>& map);
    static bool GetKeyValueFromString(const QString& text, const QString& separator, QMap<QString, QString>& map);
    static bool GetKeyValueFromString(const QString& text, const QString& separator, QStringList& keys,
                                      QStringList& values);

    // In-place buffer functions; each returns 1. Null buffers count as empty.
    int HugeStr_TrimLeft(char** text, const char* pattern);
    int HugeStr_TrimRight(char** text, const char* pattern);
    int HugeStr_TrimEnter(char** text);
    int HugeStr_SeprateTwo(const char* text, const char* separator, char** first, char** second);
    int HugeStr_SeprateThree(const char* text, const char* separator1, const char* separator2, char** first,
                             char** second, char** third);
    int HugeStr_SeprateTwo_AddFlag(const char* text, const char* flag, char** first, char** second);
    int HugeStr_SeprateThree_AddFlag(const char* text, const char* flag1, const char* flag2, char** first,
                                     char** second, char** third);
};
