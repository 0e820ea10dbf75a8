// Runs vnt-dump over the sample task file and over a file with a wrong marker.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

TEST(VntDump, SampleShowsTheTaskAndEveryObject)
{
    QByteArray out;
    ASSERT_EQ(testkit::runTool(VNT_DUMP_PATH, {testkit::sourceDir() + "/tools/vnt-dump/samples/task.vnt"}, &out), 0);
    const std::string text = out.toStdString();
    EXPECT_THAT(text, HasSubstr("version 1, 5 objects"));
    // Handles are joined by one space in list order, so this fixes both the order of the windows
    // and the format of the line.
    EXPECT_THAT(text, HasSubstr("drawing windows: E F"));
    // The line breaks on both sides require the handle and class name to fill a whole line.
    EXPECT_THAT(text, HasSubstr("\nD CVantrelProjectCatalog\n"));
    EXPECT_THAT(text, HasSubstr("\nE CDrawingWindow\n"));
    EXPECT_THAT(text, HasSubstr("<FileName>D:\\图纸\\总装.dwg</FileName>"));
}

TEST(VntDump, RefusedFileGivesTheReadersError)
{
    const QString path = QDir(testkit::sandboxDir()).filePath("bad.vnt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%VNX- 1\nxref 0 4 2 1 8\nstartxref 8");
    // Closing writes out the buffered bytes before the tool, a separate process, reads the file.
    file.close();
    QByteArray out;
    EXPECT_EQ(testkit::runTool(VNT_DUMP_PATH, {path}, &out), 1);
    // A missing file also ends with 1, since 2 is kept for a wrong argument count.
    EXPECT_EQ(testkit::runTool(VNT_DUMP_PATH, {QDir(testkit::sandboxDir()).filePath("none.vnt")}, &out), 1);
}

}  // namespace
