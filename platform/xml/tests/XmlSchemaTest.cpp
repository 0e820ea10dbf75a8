/*
 * Holds the schema wrapper against the `xmllint` tool and against fixed error positions. One small
 * schema is compiled in memory and also written to a file, so both validators judge the same
 * documents by the same rules. Further tests cover the line and column of errors, and schemas that
 * must be refused: malformed ones, ones that include an outside file and ones whose entities
 * expand too far.
 */
#include "platform/xml/XmlSchema.h"
#include "platform/xml/tests/XmlTestFiles.h"

using namespace xml;

namespace {

// A `卡片` needs one or more `工序`, since `minOccurs` is 1 when not given. Each `工序` holds text and
// must carry a `序号` that is a positive integer.
const QByteArray kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="卡片">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="工序" maxOccurs="unbounded">
          <xs:complexType>
            <xs:simpleContent>
              <xs:extension base="xs:string">
                <xs:attribute name="序号" type="xs:positiveInteger" use="required"/>
              </xs:extension>
            </xs:simpleContent>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

}  // namespace

TEST(XmlSchema, AgreesWithXmllint)
{
    REQUIRE_TOOL("xmllint");
    const QString xsdPath = writeSandboxFile("card.xsd", kSchema);
    Error error;
    const Schema schema = Schema::fromMemory(kSchema, &error);
    // A null schema would make the valid cases below fail for the wrong reason, so the test ends
    // here.
    ASSERT_FALSE(schema.isNull()) << error.toString().toStdString();

    struct Case { const char* name; const char* xml; bool valid; };
    // The entity cases hide the fault, or the valid text, behind a reference: it can be judged
    // only after the entity's text or element has been put in its place.
    const Case cases[] = {
        {"valid", "<卡片>\n<工序 序号=\"1\">车</工序>\n<工序 序号=\"2\">铣</工序>\n</卡片>", true},
        {"unknown element", "<卡片>\n<工序 序号=\"1\">车</工序>\n<工步/>\n</卡片>", false},
        {"bad attribute", "<卡片>\n<工序 序号=\"零\">车</工序>\n</卡片>", false},
        {"missing attribute", "<卡片>\n<工序>车</工序>\n</卡片>", false},
        {"empty card", "<卡片/>", false},
        {"internal entity", "<!DOCTYPE 卡片 [<!ENTITY 车 \"车削\">]>\n<卡片>\n<工序 序号=\"1\">&车;</工序>\n</卡片>", true},
        {"entity giving a bad attribute",
         "<!DOCTYPE 卡片 [<!ENTITY 零 \"零\">]>\n<卡片>\n<工序 序号=\"&零;\">车</工序>\n</卡片>", false},
        {"entity giving an element",
         "<!DOCTYPE 卡片 [<!ENTITY 步 \"<工步/>\">]>\n<卡片>\n<工序 序号=\"1\">车</工序>&步;\n</卡片>", false},
    };
    for (const Case& c : cases) {
        const QByteArray xml = QByteArray(c.xml);
        // Each round overwrites the same file, so `xmllint` has to run before the next case is
        // written.
        const QString path = writeSandboxFile("card.xml", xml);
        QByteArray output;
        // `--noent` makes `xmllint` substitute entities, as the option does for the parse below;
        // otherwise the two would judge different trees. Its exit status is 0 only for a valid
        // document.
        const bool xmllintValid =
            testkit::runTool("xmllint", {"--noout", "--noent", "--schema", xsdPath, path}, &output) == 0;
        const QList<Error> errors = schema.validate(Document::parseMemory(xml, {.substituteEntities = true}));
        // Both verdicts are compared with the expected one instead of with each other, so a
        // failure shows which side is off.
        EXPECT_EQ(xmllintValid, c.valid) << c.name << ": " << output.toStdString();
        EXPECT_EQ(errors.isEmpty(), c.valid) << c.name;
        if (!c.valid && !errors.isEmpty()) {
            EXPECT_FALSE(errors.first().message.isEmpty()) << c.name;
            // Lines and columns count from 1, so a 0 would mean that no position was found.
            EXPECT_GE(errors.first().line, 1) << c.name;
            EXPECT_GE(errors.first().column, 1) << c.name;
        }
    }
}

// Errors name the line and column where the start tag of the element at fault ends (its '>' or "/>"), for
// the documents validated and for the schemas themselves.
TEST(XmlSchema, ErrorsNameLineAndColumn)
{
    const Schema schema = Schema::fromMemory(kSchema);
    const QList<Error> errors = schema.validate(Document::parseMemory("<卡片>\n  <工序 序号=\"零\">车</工序>\n</卡片>"));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first().line, 2);
    // Columns count characters, not bytes: two spaces, `<工序`, a space, `序号=` and the quoted `零`
    // fill 12 columns and `>` is the 13th. In UTF-8 bytes it would be the 23rd.
    EXPECT_EQ(errors.first().column, 13);
    Error error;
    EXPECT_TRUE(Schema::fromMemory("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                   "  <xs:element nome=\"a\"/></xs:schema>", &error).isNull());
    EXPECT_EQ(error.line, 2);
    // For an empty element the column is that of the slash in `/>`: the 22 characters up to the
    // closing quote come before it.
    EXPECT_EQ(error.column, 23);
}

TEST(XmlSchema, BadSchemasAndOutsideIncludesAreRefused)
{
    Error error;
    // Well-formed XML that is no schema; the next input is not even well-formed.
    EXPECT_TRUE(Schema::fromMemory("<notaschema/>", &error).isNull());
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_TRUE(Schema::fromMemory("<xs:schema", &error).isNull());

    const QString other = writeSandboxFile("other.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\"/></xs:schema>");
    const QByteArray including = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\"file://"
                                 + other.toUtf8() + "\"/></xs:schema>";
    const Schema schema = Schema::fromMemory(including);
    if (!schema.isNull()) {  // a failed include may leave an empty schema: it must not know the included element
        EXPECT_FALSE(schema.validate(Document::parseMemory("<a/>")).isEmpty());
    }

    // A null schema reports an error for any document, so a schema that failed to load cannot pass
    // for one that accepts everything.
    EXPECT_FALSE(Schema().validate(Document::parseMemory("<a/>")).isEmpty());

    // A schema whose entities expand past the limit, in attribute values (libxml2's own schema reading
    // would expand them all).
    const QByteArray bomb = "<!DOCTYPE xs:schema [<!ENTITY e \"" + QByteArray(100000, 'a') + "\">]>"
                            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                            + QByteArray("<xs:annotation><xs:documentation source=\"" + QByteArray("&e;").repeated(30)
                                         + "\"/></xs:annotation>").repeated(100)
                            + "</xs:schema>";
    // Thirty references make each `source` attribute 3 MB, and a hundred of them 300 MB. The
    // message is checked too, because a null schema alone could have another cause.
    EXPECT_TRUE(Schema::fromMemory(bomb, &error).isNull());
    EXPECT_TRUE(error.message.contains("entities expand")) << error.toString().toStdString();
}
