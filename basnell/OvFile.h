#pragma once
// File, folder and profile helpers. Paths take either separator. Copies, moves and deletes report failure as
// false (0) and never throw; deleting a folder removes symbolic links inside it, never what they point to.
//
// Profile functions read and write the family's shared profile "ovcapp.ini" in the installation folder that
// the registry value "安装目录" of HKEY_LOCAL_MACHINE\SOFTWARE\ORVSOFT\Orvane产品安装日志\ovcapp names; the
// file is found again on every call. Their const char* arguments are UTF-8.
#include "basnell/BasnellExport.h"

#include <QString>
#include <QStringList>

class BASNELL_EXPORT COvFile {
public:
    // Copies a file or a folder tree (symbolic links copied as links). A target that is an existing folder
    // receives the source under its own name; missing folders above the target are created.
    static bool CopyFileA(const QString& source, const QString& target);
    // Replaces the target folder with a copy of the source folder; false when one holds the other.
    static bool CopyDir(const QString& source, const QString& target);
    static bool DeleteFileA(const QString& path);  // read-only files too; true when there is none
    static bool DeleteDir(const QString& folder);  // with its contents; true when there is none

    static QString GetTempPathA();  // with a trailing separator
    // 1 when the path's folder is the temporary folder itself (not a subfolder of it), compared without case.
    static int IsTempPathFile(const QString& path);

    // Creates every missing folder below the path's first piece; false for a path of fewer than two pieces.
    static bool CreateDir(const QString& folder);
    static bool ExistFile(const QString& path);  // a file, folder or link of that name; * and ? match
    static bool ExistDir(const QString& path);   // the same, ignoring trailing separators

    // Names of the folder's entries, sorted by name; subfolders come as ".\<name>" (the prefix tells them from
    // files), symbolic links as plain names.
    static int FindAllFiles(const QString& folder, QStringList& names);
    static int FindAllFilesExt(const QString& folder, QStringList& names, QString extension);
    // 1 when moved; 0 when the source is missing or the move failed (an existing target included).
    static int MoveFileA(const char* source, const char* target);
    // Deletes the folder's files except those named in keep (compared without case); deletes the folder too
    // when it kept nothing and held no subfolder. 1; 0 and nothing deleted for an empty or relative folder.
    static int DeleteFileFromList(const QString& folder, const QStringList& keep);

    static QString GetIniFilePathName();  // empty without a Qt application object or without the registry key
    static QString GetProfileStringA(const char* section, const char* key, const char* def);  // at most 511 bytes
    static unsigned int GetProfileIntA(const char* section, const char* key, int def);
    static int WriteProfileStringA(const char* section, const char* key, const char* value);  // always 1
    static int WriteProfileInt(const char* section, const char* key, int value);              // always 1
};
