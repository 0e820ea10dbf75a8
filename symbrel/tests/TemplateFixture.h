#pragma once
// Builds template libraries from source text for the tests, through the same packer and loader the
// library file goes through.
#include "symbrel/HostProfile.h"
#include "symbrel/LibraryCodec.h"
#include "symbrel/SymbolObject.h"
#include "symbrel/TemplateLibrary.h"
#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace fixture {

inline QString writeLibrary(const QByteArray& bytes, const QString& name = "test.lib")
{
    const QString path = testkit::sandboxDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

inline std::unique_ptr<symbrel::TemplateLibrary> loadSource(const QString& source)
{
    QString error;
    const auto packed = symbrel::library::pack(source.toUtf8(), &error);
    EXPECT_TRUE(packed.has_value()) << error.toStdString();
    auto library = std::make_unique<symbrel::TemplateLibrary>();
    library->load(writeLibrary(packed.value_or(QByteArray())));
    return library;
}

// One template block: header lines 1 to 4, the parameter line and the statements.
inline QString block(int id, const QString& typeName, const QString& className, const QString& params,
                     const QStringList& statements)
{
    return QStringList{"begin", QString("id:%1").arg(id), "type:" + typeName, "sub:", "class:" + className,
                       params}.join('\n')
           + '\n' + statements.join('\n') + "\nend\n";
}

// A symbol's id and parameters 1.. as a host hands them in.
inline SET_TEMPLATE_INFO info(int id, const QStringList& params)
{
    SET_TEMPLATE_INFO i;
    i.id = id;
    i.count = int(params.size());
    for (int n = 0; n < params.size(); ++n)
        i.params[size_t(n + 1)] = params[n];
    return i;
}

// The host's profile as a map ("section/key"): what the dialogs read and write.
struct MapProfile : symbrel::HostProfile {
    QMap<QString, QString> values;
    QString getString(const QString& section, const QString& key, const QString& def) override
    {
        return values.value(section + '/' + key, def);
    }
    bool writeString(const QString& section, const QString& key, const QString& value) override
    {
        values[section + '/' + key] = value;
        return true;
    }
};

// The first template of the library with that id.
inline CSymbolTemplate& templateById(symbrel::TemplateLibrary& lib, int id)
{
    for (int i = 1; i <= lib.templateCount(); ++i)
        if (lib.GetTemplateAt(i).m_nId == id)
            return lib.GetTemplateAt(i);
    ADD_FAILURE() << "no template " << id;
    return lib.GetTemplateAt(0);
}

// A loaded template run once: the first template of a library made of one block.
struct OneTemplate {
    OneTemplate(int id, const QString& typeName, const QString& className, const QString& params,
                const QStringList& statements)
        : library(loadSource(block(id, typeName, className, params, statements)))
    {
    }
    CSymbolTemplate& t() { return library->GetTemplateAt(1); }
    std::unique_ptr<symbrel::TemplateLibrary> library;
};

}  // namespace fixture
