/*
 * Checks how output folders and file names are built from a drawing, its title-block values and
 * the output settings. Placeholders are filled in first, the result is cleaned of forbidden
 * characters, and then printer name, time stamp and extension are added and the whole is cut to
 * what the file system can hold. If the name is taken, a numbered variant is chosen. Tests work in
 * a temporary folder and replace the process-wide clock where a time enters the name, and must set
 * it back before their local clock ends.
 */
#include "vantrel/layout/export/OutputNaming.h"

#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A property source backed by a map. It returns 0 for a known name, and 1 for an unknown one
// without touching the value.
class MapProperties : public CDrawingPropertySource {
public:
    QMap<QString, QString> values;
    int GetProperty(const QString& name, QString& value) const override
    {
        if (!values.contains(name))
            return 1;
        value = values.value(name);
        return 0;
    }
};

struct ExpandCase {
    const char* pattern;
    const char* expected;
    // The expected return value: how many placeholders had no value.
    int unresolved;
};

// An unknown name expands to nothing and is counted, and so is the empty name in "[]". A bracket
// without its closing partner is copied as plain text and not counted.
TEST(OutputNaming, ExpandsPlaceholders)
{
    MapProperties props;
    props.values = {{QStringLiteral("图号"), QStringLiteral("01")}, {QStringLiteral("名称"), QStringLiteral("轴")},
                    {QStringLiteral("代号"), QStringLiteral("GX.01.002")}};
    const ExpandCase cases[] = {
        {"[图号]_[名称]", "01_轴", 0},
        {"[图号][名称]", "01轴", 0},
        {"[没有]x", "x", 1},
        {"a[图号]b[名称", "a01b[名称", 0},
        {"plain", "plain", 0},
        {"[代号]", "GX.01.002", 0},
        {"[]", "", 1},
    };
    for (const ExpandCase& c : cases) {
        QString out;
        EXPECT_EQ(COutputNaming::ExpandDrawingPlaceholders(QString::fromUtf8(c.pattern), out, props), c.unresolved)
            << c.pattern;
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.pattern;
    }
}

// Separators inside a value turn into underscores, so "../../x" becomes the single name ".._.._x".
// The values "." and ".." are replaced entirely because they mean a folder even without a
// separator; "..." is an ordinary name and stays.
TEST(OutputNaming, ValuesCannotAddFolderLevels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"../../x", ".._.._x"}, {"/tmp/y", "_tmp_y"}, {"a\\b", "a_b"}, {".", "_"}, {"..", "__"}, {"...", "..."}};
    for (const auto& [value, expected] : cases) {
        MapProperties props;
        props.values[QStringLiteral("v")] = QString::fromUtf8(value);
        QString out;
        COutputNaming::ExpandDrawingPlaceholders(QStringLiteral("[v]"), out, props);
        EXPECT_EQ(out, QString::fromUtf8(expected)) << value;
    }
}

// Each forbidden character becomes one underscore, so the length is kept. A folder path keeps its
// slashes and colons, which a file name may not contain.
TEST(OutputNaming, CleansCharacters)
{
    EXPECT_EQ(COutputNaming::SanitizeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    EXPECT_EQ(COutputNaming::SanitizeFolderPath(QStringLiteral("/o:ut/a*b?c\"d<e>f|g")),
              QStringLiteral("/o:ut/a_b_c_d_e_f_g"));
    // A title block's line break, tab and other control characters count as forbidden.
    const QString controls = QStringLiteral("a\nb\tc\rd") + QChar(0x7F) + QStringLiteral("e") + QChar(0x85);
    EXPECT_EQ(COutputNaming::SanitizeFileName(controls), QStringLiteral("a_b_c_d_e_"));
    EXPECT_EQ(COutputNaming::SanitizeFolderPath(QStringLiteral("/o/a\tb")), QStringLiteral("/o/a_b"));
}

// The stamp is an underscore, then year, month, day, hour and minute padded with zeros: 3 March
// 2024, 8:05 gives _202403030805. There are no seconds, so two outputs in the same minute get the
// same stamp.
TEST(OutputNaming, TimeStampFromTheClock)
{
    sys::ScriptedClock clock;
    clock.current = QDateTime(QDate(2024, 3, 3), QTime(8, 5));
    sys::setClock(&clock);
    EXPECT_EQ(COutputNaming::MakeOutputTimeStamp(), QStringLiteral("_202403030805"));
    clock.current = QDateTime(QDate(2018, 1, 9), QTime(15, 30));
    EXPECT_EQ(COutputNaming::MakeOutputTimeStamp(), QStringLiteral("_201801091530"));
    sys::setClock(nullptr);
}

class NamingInFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // Creates an empty file together with its parent folders, to make a name taken.
    void touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(root() + '/' + relative).path());
        QFile f(root() + '/' + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The request keeps a pointer to the settings, so they must outlive it. The drawing's name has
    // two dots to show where each kind cuts it.
    OutputNameRequest request(OutputKind kind, const CFileOutputSettings& settings) const
    {
        OutputNameRequest r;
        r.kind = kind;
        r.drawingFile = root() + QStringLiteral("/dwg/A1.part.dwg");
        r.settings = &settings;
        r.taskTitle = QStringLiteral("任务1");
        return r;
    }
    COutputNaming naming;
    MapProperties props;
};

// Plot and PDF names lose what follows the last dot, so A1.part.dwg gives A1.part. DWG output cuts
// at the first dot, which gives A1, and takes the extension DXF.
TEST_F(NamingInFolder, DefaultsUseTheDrawingsFolderAndBaseName)
{
    CFileOutputSettings s;
    QString folder, name;
    ASSERT_EQ(naming.MakeOutputName(request(OutputKind::Plt, s), props, folder, name), 0);
    EXPECT_EQ(folder, root() + QStringLiteral("/dwg"));
    EXPECT_EQ(name, QStringLiteral("A1.part.PLT"));
    ASSERT_EQ(naming.MakeOutputName(request(OutputKind::Pdf, s), props, folder, name), 0);
    EXPECT_EQ(name, QStringLiteral("A1.part.PDF"));
    ASSERT_EQ(naming.MakeOutputName(request(OutputKind::Dwg, s), props, folder, name), 0);
    EXPECT_EQ(name, QStringLiteral("A1.DXF"));
}

// The missing folder "new" is created because its parent exists. For a/b the parent is missing
// too, and the call fails with -1.
TEST_F(NamingInFolder, DwgCreatesOneFolderLevel)
{
    CFileOutputSettings s;
    s.m_bSpecifiedFolder = 1;
    s.m_strSpecifiedFolder = root() + QStringLiteral("/new");
    QString folder, name;
    EXPECT_EQ(naming.MakeOutputName(request(OutputKind::Dwg, s), props, folder, name), 0);
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/new")).isDir());
    s.m_strSpecifiedFolder = root() + QStringLiteral("/a/b");
    EXPECT_EQ(naming.MakeOutputName(request(OutputKind::Dwg, s), props, folder, name), -1);
}

// In mode 1 the PDF takes the task's title, or the task file name once that is set. The rule
// "a<b>?.plt" loses its extension for plot output, where the match ignores case, and then turns
// into a_b__; for DWG output .plt is not the own extension and stays in the name.
TEST_F(NamingInFolder, WholeTaskAndPatterns)
{
    CFileOutputSettings s;
    s.m_nFileOutputMode = 1;
    QString folder, name;
    naming.MakeOutputName(request(OutputKind::Pdf, s), props, folder, name);
    EXPECT_EQ(name, QStringLiteral("任务1.PDF"));
    s.m_strTaskFileName = QStringLiteral("all");
    naming.MakeOutputName(request(OutputKind::Pdf, s), props, folder, name);
    EXPECT_EQ(name, QStringLiteral("all.PDF"));
    s.m_strNamingRule = QStringLiteral("a<b>?.plt");
    naming.MakeOutputName(request(OutputKind::Dwg, s), props, folder, name);
    EXPECT_EQ(name, QStringLiteral("a_b__.plt.DXF")) << "DWG output ignores the whole-task name";
    s.m_nFileOutputMode = 0;
    naming.MakeOutputName(request(OutputKind::Plt, s), props, folder, name);
    EXPECT_EQ(name, QStringLiteral("a_b__.PLT")) << "the extension is cut before cleaning";
}

TEST_F(NamingInFolder, PrinterNameAndTimeStamp)
{
    sys::ScriptedClock clock;
    clock.current = QDateTime(QDate(2024, 3, 3), QTime(8, 5));
    sys::setClock(&clock);
    CPrintSettingConfig s;
    s.m_bAppendTime = 1;
    OutputNameRequest r = request(OutputKind::Plt, s);
    r.appendPrinterName = true;
    r.printerName = QStringLiteral("HP/500");
    QString folder, name;
    naming.MakeOutputName(r, props, folder, name);
    // The printer name follows the stem without a separator, and its slash is cleaned like any
    // other character; the stamp comes after it.
    EXPECT_EQ(name, QStringLiteral("A1.partHP_500_202403030805.PLT"));
    r.kind = OutputKind::Pdf;
    naming.MakeOutputName(r, props, folder, name);
    EXPECT_EQ(name, QStringLiteral("A1.part_202403030805.PDF")) << "only plot files carry the printer";
    sys::setClock(nullptr);
}

// Backslashes count as separators, and those at the ends of both settings are dropped, so "\out\"
// and "\[图号]\" join to /out/01 without empty levels.
TEST_F(NamingInFolder, ChosenFolderWithSubFolderAndBackslashes)
{
    CFileOutputSettings s;
    s.m_bSpecifiedFolder = 1;
    s.m_strSpecifiedFolder = root() + QStringLiteral("\\out\\");
    s.m_bSubFolder = 1;
    s.m_strSubFolderName = QStringLiteral("\\[图号]\\");
    props.values[QStringLiteral("图号")] = QStringLiteral("01");
    QString folder, name;
    naming.MakeOutputName(request(OutputKind::Pdf, s), props, folder, name);
    EXPECT_EQ(folder, root() + QStringLiteral("/out/01"));
}

TEST_F(NamingInFolder, TitleBlockValuesStayInsideTheChosenFolder)
{
    CFileOutputSettings s;
    s.m_bSpecifiedFolder = 1;
    s.m_strSpecifiedFolder = root() + QStringLiteral("/out");
    s.m_bSubFolder = 1;
    s.m_strSubFolderName = QStringLiteral("[图号]");
    s.m_strNamingRule = QStringLiteral("[名称]");
    // DWG output creates one level at most, so the chosen folder has to exist before the value's
    // folder can be made in it.
    QDir().mkpath(root() + QStringLiteral("/out"));
    for (const char* value : {"../../x", "/tmp/y", ".."}) {
        props.values[QStringLiteral("图号")] = QString::fromUtf8(value);
        props.values[QStringLiteral("名称")] = QString::fromUtf8(value);
        QString folder, name;
        ASSERT_EQ(naming.MakeOutputName(request(OutputKind::Dwg, s), props, folder, name), 0);
        // cleanPath resolves any ".." that is left, so a name leading out of the chosen folder
        // would lose the expected prefix. The check on the parent then shows that the value added
        // exactly one level.
        const QString file = QDir::cleanPath(folder + '/' + name);
        EXPECT_TRUE(file.startsWith(root() + QStringLiteral("/out/"))) << qPrintable(file);
        EXPECT_EQ(QFileInfo(folder).dir().path(), root() + QStringLiteral("/out")) << value;
    }
}

// The first answer is remembered for the wanted path, so the second call returns it although the
// folder exists by then. After the map is cleared, the search looks at the disk again and finds
// number 2. The suffix stands behind the number.
TEST_F(NamingInFolder, UniqueFoldersHoldWithinAStep)
{
    const QString wanted = root() + QStringLiteral("/out");
    QDir().mkpath(wanted);
    QString first, second, next;
    naming.MakeUniqueOutputFolder(first, wanted, QStringLiteral("版"));
    EXPECT_EQ(first, wanted + QStringLiteral("_1版"));
    QDir().mkpath(first);
    naming.MakeUniqueOutputFolder(second, wanted, QStringLiteral("版"));
    EXPECT_EQ(second, first) << "two tasks of one step share the folder";
    naming.ClearFolderMap();
    naming.MakeUniqueOutputFolder(next, wanted, QStringLiteral("版"));
    EXPECT_EQ(next, wanted + QStringLiteral("_2版"));
}

// The extension may come with or without its dot, and the folder with or without a trailing slash.
// With a suffix the first candidate is plan_1版.PDF, which is free although plan_1.PDF exists.
TEST_F(NamingInFolder, UniqueFileNames)
{
    touch(QStringLiteral("out/plan.PDF"));
    touch(QStringLiteral("out/plan_1.PDF"));
    QString out;
    COutputNaming::MakeUniqueOutputFileName(root() + QStringLiteral("/out"), QStringLiteral("plan"),
                                            QStringLiteral("PDF"), out, QString());
    EXPECT_EQ(out, QStringLiteral("plan_2.PDF"));
    COutputNaming::MakeUniqueOutputFileName(root() + QStringLiteral("/out/"), QStringLiteral("plan.PDF"),
                                            QStringLiteral(".PDF"), out, QStringLiteral("版"));
    EXPECT_EQ(out, QStringLiteral("plan_1版.PDF"));
    COutputNaming::MakeUniqueOutputFileName(root() + QStringLiteral("/out"), QStringLiteral("plan.pdf"),
                                            QStringLiteral(".PDF"), out, QString());
    EXPECT_EQ(out, QStringLiteral("plan.pdf.PDF")) << "only the exact extension is removed here";
}

// A title-block value of 120 Chinese characters (360 bytes) makes names the file system can hold: every kind
// keeps its extension, a duplicate keeps its suffix, and a folder level is cut alike.
TEST_F(NamingInFolder, LongValuesAreCutToWhatTheFileSystemHolds)
{
    // 120 characters fit a limit of 255 when counted as characters, but their 360 bytes do not.
    // The emoji value makes the same point with 140 UTF-16 units and 280 bytes.
    const QString title = QString(119, QChar(0x8F74)) + QChar(0x6811);  // "轴…树", 3 bytes each in UTF-8
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA7").repeated(70);  // 4 bytes and 2 UTF-16 units each
    CFileOutputSettings s;
    s.m_bSpecifiedFolder = 1;
    s.m_strSpecifiedFolder = root() + QStringLiteral("/out");
    s.m_bSubFolder = 1;
    s.m_strSubFolderName = QStringLiteral("[名称]");
    s.m_strNamingRule = QStringLiteral("[名称]");
    s.m_strVersionSuffix = QStringLiteral("版");
    QDir().mkpath(root() + QStringLiteral("/out"));
    for (const QString& value : {title, emoji}) {
        props.values[QStringLiteral("名称")] = value;
        for (OutputKind kind : {OutputKind::Plt, OutputKind::Pdf, OutputKind::Dwg}) {
            SCOPED_TRACE(int(kind));
            QString folder, name;
            ASSERT_EQ(naming.MakeOutputName(request(kind, s), props, folder, name), 0);
            const QString level = QFileInfo(folder).fileName();
            // The limit is counted on the encoded name, because the file system counts bytes.
            EXPECT_LE(QFile::encodeName(level).size(), 255);
            EXPECT_TRUE(value.startsWith(level));
            EXPECT_LE(QFile::encodeName(name).size(), 255);
            // The extension includes its dot, so chopping its length leaves the bare stem.
            const QString extension = COutputNaming::Extension(kind);
            ASSERT_TRUE(name.endsWith(extension)) << name.toStdString();
            EXPECT_TRUE(value.startsWith(name.chopped(extension.size()))) << "cut by whole characters";
            QDir().mkpath(folder);
            // Creating the file proves that the name can be used, and also makes it taken for the
            // duplicate below.
            QFile file(folder + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "the file system holds the name";
            QString again;
            COutputNaming::MakeUniqueOutputFileName(folder, name.chopped(extension.size()), extension, again,
                                                    s.m_strVersionSuffix);
            // Suffix and extension use up 5 + 4 bytes here, so at most 82 of the 3-byte characters
            // fit: 246 + 9 = 255. The stem has to be cut again, not the suffix.
            EXPECT_TRUE(again.endsWith(QStringLiteral("_1版") + extension)) << again.toStdString();
            EXPECT_LE(QFile::encodeName(again).size(), 255);
        }
    }
}

// With the time option a name cut to the file system's 255 bytes loses the end of its stem, never the stamp,
// and a duplicate of it keeps stamp, suffix and extension alike.
TEST_F(NamingInFolder, LongNamesKeepTheirTimeStamp)
{
    sys::ScriptedClock clock;
    clock.current = QDateTime(QDate(2024, 3, 3), QTime(8, 5));
    sys::setClock(&clock);
    CFileOutputSettings s;
    s.m_bSpecifiedFolder = 1;
    s.m_strSpecifiedFolder = root() + QStringLiteral("/out");
    s.m_strNamingRule = QStringLiteral("[名称]");
    s.m_strVersionSuffix = QStringLiteral("版");
    s.m_bAppendTime = 1;
    QDir().mkpath(root() + QStringLiteral("/out"));
    props.values[QStringLiteral("名称")] = QString(120, QChar(0x8F74));
    const QString stamp = QStringLiteral("_202403030805");
    for (OutputKind kind : {OutputKind::Plt, OutputKind::Pdf}) {
        SCOPED_TRACE(int(kind));
        const QString extension = COutputNaming::Extension(kind);
        QString folder, name;
        // Receives the parts of the name, so that a numbered variant can be built later without
        // searching the finished name for its stamp.
        OutputFileNames names;
        ASSERT_EQ(naming.MakeOutputName(request(kind, s), props, folder, name, &names), 0);
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        // The stamp takes 13 bytes and the extension 4, which leaves room for at most 79 of the
        // 3-byte characters: 237 + 17 = 254.
        EXPECT_TRUE(name.endsWith(stamp + extension)) << name.toStdString();
        touch(QStringLiteral("out/") + name);
        // The plain name was created just above, so the first free one is number 1. The number
        // goes behind the stamp, and the stem is shortened further to make room.
        const QString again = COutputNaming::FirstFreeName(folder, names);
        EXPECT_TRUE(again.endsWith(stamp + QStringLiteral("_1版") + extension)) << again.toStdString();
        EXPECT_LE(QFile::encodeName(again).size(), 255);
        EXPECT_EQ(again, names.Name(1));
    }
    sys::setClock(nullptr);
}

// The clock is not moved between the calls, and the first file is created, so the second name has
// to avoid one that is taken. Prefix and lower-case extension are of the form that the cleaning of
// temporary files looks for.
TEST_F(NamingInFolder, TempNamesAreFree)
{
    sys::ScriptedClock clock;
    sys::setClock(&clock);
    const QString first = COutputNaming::MakeTempOutputName(root(), OutputKind::Plt);
    EXPECT_TRUE(first.startsWith(QStringLiteral("VNTmp")) && first.endsWith(QStringLiteral(".plt")));
    touch(first);
    const QString second = COutputNaming::MakeTempOutputName(root(), OutputKind::Plt);
    EXPECT_NE(second, first);
    EXPECT_TRUE(COutputNaming::MakeTempOutputName(root(), OutputKind::Pdf).endsWith(QStringLiteral(".pdf")));
    sys::setClock(nullptr);
}

// [-FileName-] is answered by the window with the file name, extension included and folder left
// out. No other source is given, so [图号] stays empty and is counted as the one unresolved
// placeholder.
TEST(OutputNaming, SystemFieldsComeFromTheWindow)
{
    CDrawingWindow window(HlSmartPtr<CViewPort>(), QStringLiteral("/d/A1.part.dwg"), 1);
    CWindowPropertySource source(window, nullptr);
    QString out;
    EXPECT_EQ(COutputNaming::ExpandDrawingPlaceholders(QStringLiteral("[-FileName-]_[图号]"), out, source), 1);
    EXPECT_EQ(out, QStringLiteral("A1.part.dwg_"));
}

}  // namespace
