// Every road by which a file from outside is read, against what no reader may hang or blow up on: a FIFO,
// /dev/zero, a folder, a link to /dev/zero and an empty file. Each answers its own error (naming the file,
// where the road has words) within a second and with bounded memory; each runs in a child process, so a
// reader that hangs fails its row instead of hanging the suite.
#include "bundrel/BomPackage.h"
#include "pellion/ControlDocuments.h"
#include "pellion/OpsFile.h"
#include "platform/canvas/RasterFiles.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/PlotStyleTable.h"
#include "platform/framework/HlError.h"
#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "platform/osd/OsdReader.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/system/IniFile.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/Hostile.h"
#include "platform/xml/XmlDocument.h"
#include "storvel/Storvel.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/FolderZipper.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// What a road answered: empty when it read the file, else its error text ("refused" where it has none).
using Road = std::function<QString(const QString& path)>;

QString orRefused(const QString& text) { return text.isEmpty() ? QStringLiteral("refused") : text; }

QString recordsOf(const CReport& report)
{
    QStringList texts;
    for (const CReportRecord& record : report.Records())
        texts << record.text;
    return texts.join(QLatin1Char('\n'));
}

QString taskFile(const QString& path)
{
    CVantrelProject project;
    CReport report;
    CDiggerContex context(&project, &report);
    try {
        project.Load(&context, path);
    } catch (const HlError& error) {
        return orRefused(error.Text());
    }
    return recordsOf(report);
}

QString taskDocument(const QString& path)
{
    // A damaged file opens with what could be read, but never under its path.
    CVantrelDoc task;
    return task.OnOpenDocument(path) && !task.GetPathName().isEmpty() ? QString() : QStringLiteral("refused");
}

QString osdDrawing(const QString& path)
{
    osd::COsdDocument doc;
    doc.m_strDrawingType = QStringLiteral("OSD");
    osd::COsdReader reader(doc);
    return reader.LoadOsdFile(path) ? QString() : orRefused(reader.LastError());
}

QString controlDocument(const QString& path)
{
    pellion::CControlDocuments docs;
    return docs.OpenDocument(path, 0) ? QString() : orRefused(docs.m_strLastError);
}

QString markupFile(const QString& path)
{
    pellion::CPostilFileInfo scratch;
    sys::InputFileError refusal;
    int groups = 0;
    if (pellion::COpsFile::Load(path, scratch, nullptr, &groups, &refusal))
        return QString();
    return orRefused(refusal.reason.isEmpty() ? QString() : refusal.text());
}

QString plotStyleTable(const QString& path)
{
    try {
        drawkit::readPlotStyleTableFile(path);
        return QString();
    } catch (const drawkit::Error& error) {
        return orRefused(error.description());
    }
}

QString configurationArchive(const QString& path)
{
    const QTemporaryDir target;
    CFolderZipper zipper;
    if (zipper.UnzipToFolder(target.filePath(QStringLiteral("out")), path))
        return QString();
    return orRefused(zipper.Refusal().reason.isEmpty() ? QString() : zipper.Refusal().text());
}

QString drawing(const QString& path)
{
    CReport report;
    CDiggerContex context(nullptr, &report);
    const HlSmartPtr<CDrawingDoc> doc(CDWGFileAcceptHelper().AcceptFile(path, &context));
    return doc ? QString() : orRefused(recordsOf(report));
}

QString picture(const QString& path)
{
    canvas::RasterFiles files;
    return files.image(path).isNull() ? QStringLiteral("refused") : QString();
}

QString iniSettings(const QString& path)
{
    return sys::ini::writeString(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"))
        ? QString()
        : QStringLiteral("refused");
}

QString xmlFile(const QString& path)
{
    xml::Error error;
    return xml::Document::parseFile(path, {}, &error) ? QString() : orRefused(error.message);
}

QString packageProjectList(const QString& path)
{
    sys::ScriptedPromptService prompts;
    const sys::ScopedPrompts scope(prompts);
    bundrel::CBomPackage package;
    if (package.ReadProjectFileList(path) == 1)
        return QString();
    QStringList texts;
    for (const auto& prompt : prompts.asked)
        texts << prompt.text;
    return orRefused(texts.join(QLatin1Char('\n')));
}

QString compoundContainer(const QString& path)
{
    char description[4];
    return GetCompoundFileDesc(path.toUtf8().constData(), description) ? QString() : QStringLiteral("refused");
}

struct Reader {
    const char* name;
    const char* suffix;
    Road road;
    bool emptyIsValid;  // an empty file is a valid one of the format
    bool names;         // the error names the file
};

}  // namespace

TEST(ReaderTable, NoReaderHangsOrBlowsUpOnWhatIsNoRegularFile)
{
    const QTemporaryDir dir;
    const Reader readers[] = {
        {"task file", ".vnt", taskFile, false, true},
        {"task document", ".vnt", taskDocument, false, false},
        {"OSD drawing", ".osd", osdDrawing, false, true},
        {"control document", ".osd", controlDocument, false, true},
        {"markup file", ".ops", markupFile, true, true},
        {"plot style table", ".ctb", plotStyleTable, false, true},
        {"configuration archive", ".cfg", configurationArchive, false, true},
        {"drawing", ".dxf", drawing, false, true},
        {"picture", ".png", picture, false, false},
        {"INI settings", ".ini", iniSettings, true, false},
        {"XML file", ".xml", xmlFile, false, true},
        {"package project list", ".bom", packageProjectList, true, true},
        {"compound container", ".ovg", compoundContainer, false, false},
    };
    for (const Reader& reader : readers) {
        const QString folder = dir.filePath(QString::fromUtf8(reader.name));
        for (const testkit::HostileInput& input :
             testkit::hostileInputs(folder, QStringLiteral("p"), QString::fromLatin1(reader.suffix))) {
            const testkit::ChildAnswer answer =
                testkit::runInChild(1s, [&] { return reader.road(input.path).toUtf8(); });
            const std::string row = std::string(reader.name) + " on " + input.kind;
            EXPECT_TRUE(answer.finished) << row << ": no answer within a second";
            if (!answer.finished)
                continue;
            EXPECT_LT(answer.grewKb, 128 * 1024) << row;
            const QString text = QString::fromUtf8(answer.text);
            if (QByteArray(input.kind) == "empty") {
                EXPECT_EQ(text.isEmpty(), reader.emptyIsValid) << row << ": " << text.toStdString();
                continue;
            }
            EXPECT_FALSE(text.isEmpty()) << row << ": answered as read";
            // The device is named /dev/zero: a road that goes by the extension refuses it by its name.
            if (reader.names && QByteArray(input.kind) != "device")
                EXPECT_TRUE(text.contains(input.path)) << row << ": " << text.toStdString();
        }
    }
}
