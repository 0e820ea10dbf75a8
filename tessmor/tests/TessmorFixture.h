#pragma once
// Tests call the exports in-process: a private INI file, the kit started with Tessmor's services, and
// message boxes recorded by a scripted prompt service.
#include "platform/drawkit/HostServices.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "tessmor/AppService.h"
#include "tessmor/DWGOperate.h"
#include "tessmor/Module.h"
#include "tessmor/Tessmor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

inline const char* kPython = "/usr/bin/python3";  // Debian's, with python3-ezdxf

class TessmorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessmor::setIniPath(path("tessmor.ini"));
        QFile::remove(tessmor::iniPath());
        drawkit::start(tessmor::appService());
    }
    void TearDown() override { drawkit::stop(); }

    static QString path(const QString& name) { return QDir(testkit::sandboxDir()).filePath(name); }
    static QByteArray utf8(const QString& s) { return s.toUtf8(); }

    // What ezdxf reads in a written file, with its audit (see the drawing kit's dxf_summary.py).
    static QJsonObject ezdxfSummary(const QString& file)
    {
        QByteArray out;
        EXPECT_EQ(testkit::runTool(kPython, {testkit::sourceDir() + "/platform/drawkit/tests/fixtures/dxf_summary.py", file},
                                   &out), 0) << out.constData();
        return QJsonDocument::fromJson(out).object();
    }

    // Entities of a block (model space by default), in order.
    template <class T>
    static std::vector<const T*> all(const DWGOperate* h, const QString& block = QStringLiteral("*Model_Space"))
    {
        std::vector<const T*> out;
        h->database->forEachEntity(*h->database->blocks.find(block), [&](const drawkit::Entity& e) {
            if (auto* t = drawkit::entity_cast<T>(&e))
                out.push_back(t);
        });
        return out;
    }

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped{prompts};
};

// A handle that frees itself.
struct Handle {
    DWGOperate* h = InitDWG();
    ~Handle() { DestroyDWG(h); }
    operator DWGOperate*() const { return h; }
    DWGOperate* operator->() const { return h; }
};
