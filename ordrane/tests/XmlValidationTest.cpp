/*
 * Checks the validation of information files against an XSD schema, using xmllint as an
 * independent judge. Every XML fixture in the validation folder goes through both, and the result
 * must also fit the prefix of its file name. Further tests pin the wording of the explanation, the
 * separate code for files that do not exist, and the agreement of the class method and the C
 * function, which should hand on the same code and text.
 */
#include "ordrane/OrdraneApi.h"
#include "ordrane/OvCappXmlFile_NoDP.h"
#include "ordrane/XmlValidation.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Folders.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ordrane_test;

namespace {

const QString kSchema = fixture(QStringLiteral("info.xsd"));

QStringList validationFixtures()
{
    const QDir folder(fixture(QStringLiteral("validation")));
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

}  // namespace

// The fixture names say what each file is: valid-*, bad-* (breaks the schema) or broken-* (not XML).
TEST(XmlValidation, AgreesWithXmllintOnEveryFixture)
{
    REQUIRE_TOOL("xmllint");
    const QStringList files = validationFixtures();
    // Without a minimum, an empty or misplaced folder would let the loop below pass without
    // checking anything.
    ASSERT_GE(files.size(), 8);
    for (const QString& file : files) {
        const QByteArray before = readFile(file);
        // A valid file must leave the text empty, so the validator has to clear what was there
        // before.
        QString text = QStringLiteral("stale");
        const int result = ordrane::ValidateXmlFile(file, kSchema, text);
        const bool expectValid = QFileInfo(file).fileName().startsWith(QLatin1String("valid"));
        // Two separate checks: the validator against xmllint, then the validator against the file
        // name. A misnamed fixture fails the second even if both tools agree.
        EXPECT_EQ(result == 0, validByXmllint(file, kSchema)) << file.toStdString();
        EXPECT_EQ(result, expectValid ? 0 : ordrane::kNotValidInfoFile) << file.toStdString();
        EXPECT_EQ(text.isEmpty(), expectValid) << file.toStdString() << ": " << text.toStdString();
        EXPECT_EQ(readFile(file), before) << "the file under test is never changed";
    }
    // Looks for any file at all, so it relies on the temporary folder holding none before the
    // test.
    EXPECT_TRUE(QDir(sys::folders::temp()).entryList(QDir::Files).isEmpty()) << "no work file is left";
}

TEST(XmlValidation, ExplainsWhereTheFileBreaksTheSchema)
{
    const QString file = fixture(QStringLiteral("validation/bad-role-number.xml"));
    QString text;
    ASSERT_EQ(ordrane::ValidateXmlFile(file, kSchema, text), -520);
    // The path is escaped because its dots would otherwise match any character. The line is fixed
    // at 2, while the column and the hexadecimal error number may vary. The dot option lets the
    // message run over several lines.
    const QRegularExpression form(QStringLiteral("^校验文件名:%1\r\n错误所在位置: 行2, 列\\d+ \r\n错误\\([0-9a-f]+\\)信息: .+")
                                      .arg(QRegularExpression::escape(file)),
                                  QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();

    // A file that is not well-formed answers the same code as one that breaks the schema, and its
    // text still gives a position.
    ASSERT_EQ(ordrane::ValidateXmlFile(fixture(QStringLiteral("validation/broken-unclosed.xml")), kSchema, text), -520);
    EXPECT_TRUE(text.contains(QStringLiteral("错误所在位置: 行"))) << text.toStdString();
}

TEST(XmlValidation, MissingFilesAndUnusableSchemas)
{
    QTemporaryDir dir;
    const QString valid = fixture(QStringLiteral("validation/valid-compact.xml"));
    const QString missing = dir.filePath(QStringLiteral("无此文件.xml"));
    QString text;
    // A missing file answers -101, not the -520 of a failed validation, and the text says whether
    // the XML file or the schema is absent.
    EXPECT_EQ(ordrane::ValidateXmlFile(missing, kSchema, text), -101);
    EXPECT_EQ(text, QStringLiteral("XML文件【%1】不存在。\r\nXML校验失败!").arg(missing));
    EXPECT_EQ(ordrane::ValidateXmlFile(valid, missing, text), -101);
    EXPECT_EQ(text, QStringLiteral("Schema文件【%1】不存在。\r\nXML校验失败!").arg(missing));

    // A schema that is no schema (here: the instance itself) is not a pass.
    EXPECT_EQ(ordrane::ValidateXmlFile(valid, valid, text), -520);
    // The same path serves as file and schema here, so this does not show which of the two the
    // text names.
    EXPECT_TRUE(text.startsWith(QStringLiteral("校验文件名:") + valid)) << text.toStdString();
}

TEST(XmlValidation, ClassAndCInterfaceForwardTheResult)
{
    const QString bad = fixture(QStringLiteral("validation/bad-root.xml"));
    QString fromClass, fromC;
    EXPECT_EQ(COvCappXmlFile_NoDP().a_ValidateXML(bad, kSchema, fromClass, QString()), -520);
    EXPECT_EQ(Ordrane_noDP_ValidateXML(bad, kSchema, fromC, QString()), -520);
    // Two empty texts would also be equal, so the comparison below means something only after this
    // check.
    EXPECT_FALSE(fromClass.isEmpty());
    EXPECT_EQ(fromClass, fromC);
    EXPECT_EQ(Ordrane_noDP_ValidateXML(fixture(QStringLiteral("validation/valid-gbk.xml")), kSchema, fromC, {}), 0);
}
