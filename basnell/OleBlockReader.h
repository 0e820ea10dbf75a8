#pragma once
// Reading an object block out of a document (see OlePacking.h for the forms). Worker threads pass a cancel
// flag: a cancelled read stops at its next line or piece, removes the object file it made and fails with -2.
#include <QFile>
#include <QString>
#include <atomic>
#include <optional>

namespace basnell {

class OleBlockReader {
public:
    explicit OleBlockReader(const QString& documentPath, const std::atomic<bool>* cancel = nullptr);

    // GenerateOleFile's work and results.
    int generate(int offset, QString& objectFile);

private:
    struct Header {
        qint64 begin = 0;  // where "BEGIN:OLE" stands
        int zip = 0;
        int read = 0;
    };

    std::optional<Header> findBlock(int offset);
    int companionFile(QString& objectFile) const;
    int readBase64(const Header& header, QString& objectFile);
    int readRaw(QString& objectFile);
    int readHex(int readVersion, QString& objectFile);
    // A new object file named after the document; empty when none can be made.
    QString createObjectFile(QFile& file) const;
    // The next line without its line end; null at the end of the document.
    QByteArray readLine();
    bool cancelled() const;

    QString m_documentPath;
    QFile m_document;
    const std::atomic<bool>* m_cancel;
};

// GenerateOleFile_Base64's work: 2 written into objectFile (a new temporary file when it is empty); -2 failed,
// or cancelled through the flag (looked at between pieces of the decode).
int decodeBase64Block(char* blockText, QString& objectFile, const std::atomic<bool>* cancel = nullptr);

}  // namespace basnell
