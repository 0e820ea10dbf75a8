/*
 * Runs good, oversized, missing and hostile paths through the two ways of reading an input file
 * and expects both to agree. Each attempt happens in a child with a time limit, so an open that
 * blocks fails one row instead of hanging the run. The outcome travels back as a single byte
 * string starting with "read:", "missing:" or "refused:", which is compared with the expected one.
 */
#include "platform/system/InputFile.h"
#include "platform/testkit/Hostile.h"
#include "platform/testkit/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Both roads on one path, in a child that must answer within a second: the whole content or the refusal's
// reason, and whether the streaming road agreed.
QByteArray bothRoads(const QString& path, qint64 maxBytes)
{
    const testkit::ChildAnswer answer = testkit::runInChild(1s, [&] {
        sys::InputFileError read;
        sys::InputFileError streamed;
        const std::optional<QByteArray> whole = sys::readInputFile(path, maxBytes, &read);
        const std::unique_ptr<QFile> file = sys::openInputFile(path, maxBytes, &streamed);
        // Agreement covers the reason and the missing flag as well as success; the contents are
        // compared further down, once both are known to exist.
        if (whole.has_value() != (file != nullptr) || read.reason != streamed.reason || read.missing != streamed.missing)
            return QByteArray("roads differ");
        if (!whole)
            return (QLatin1String(read.missing ? "missing:" : "refused:") + read.reason + QLatin1Char('|') + read.text()).toUtf8();
        return file->readAll() == *whole ? QByteArray("read:") + *whole : QByteArray("streamed differs");
    });
    EXPECT_TRUE(answer.finished) << path.toStdString();
    // A growth of 64 MiB or more would mean that the input was read in far beyond the bound before
    // being turned down.
    EXPECT_LT(answer.grewKb, 64 * 1024) << path.toStdString();
    return answer.text;
}

}  // namespace

TEST(InputFile, TakesOnlyRegularFilesWithinTheBound)
{
    const QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("好.txt"));
    // Exactly ten bytes, the bound used below, so the limit itself is still accepted; the eleven
    // bytes of the next file are one too many.
    testkit::writeFile(good, "0123456789");
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    testkit::writeFile(large, "01234567890");
    const auto refusal = [](const char* reason, const QString& path) {
        const bool missing = QByteArray(reason) == "文件不存在";
        return (QLatin1String(missing ? "missing:" : "refused:") + QString::fromUtf8(reason) + QStringLiteral("|不能读取文件") + path
                + QStringLiteral("：") + QString::fromUtf8(reason))
            .toUtf8();
    };
    struct Case {
        const char* kind;
        QString path;
        QByteArray answer;
    };
    QList<Case> cases = {{"good", good, "read:0123456789"},
                         {"too large", large, refusal("文件过大", large)},
                         {"missing", dir.filePath(QStringLiteral("none.txt")),
                          refusal("文件不存在", dir.filePath(QStringLiteral("none.txt")))},
                         {"no name", QString(), refusal("文件不存在", QString())}};
    for (const testkit::HostileInput& input : testkit::hostileInputs(dir.path(), QStringLiteral("p"), QStringLiteral(".txt")))
        cases.append({input.kind, input.path,
                      QByteArray(input.kind) == "empty" ? QByteArray("read:") : refusal("不是普通文件", input.path)});
    for (const Case& c : cases)
        EXPECT_EQ(bothRoads(c.path, 10), c.answer) << c.kind;
}
