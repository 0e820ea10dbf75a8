// A converter plug-in for tests, copied under each converter library's name. The environment tells it what
// to do: STUB_RESULT (the result, default 1), STUB_THROW (throw instead), STUB_OSD (a file to copy to the
// target), STUB_LOG (a file that gets one line per call: export, arguments, current directory).
#include <QDir>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace {

int Act(const char* name, const QString& source, const QString& target, int number)
{
    if (QFile log(qEnvironmentVariable("STUB_LOG")); log.open(QIODevice::Append)) {
        log.write(QStringLiteral("%1|%2|%3|%4|%5\n").arg(name, source, target).arg(number).arg(QDir::currentPath()).toUtf8());
    }
    if (qEnvironmentVariableIsSet("STUB_THROW"))
        throw std::runtime_error("stub failure");
    if (const QString osd = qEnvironmentVariable("STUB_OSD"); !osd.isEmpty() && !target.isEmpty()) {
        QFile::remove(target);
        QFile::copy(osd, target);
    }
    return qEnvironmentVariableIsSet("STUB_RESULT") ? qEnvironmentVariableIntValue("STUB_RESULT") : 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int IsCappXML(const char* source)
{
    return Act("IsCappXML", QString::fromUtf8(source), {}, 0);
}

__attribute__((visibility("default"))) int OvA_WriteStandardShowFile(const char* source, const char* target, int n)
{
    return Act("OvA_WriteStandardShowFile", QString::fromUtf8(source), QString::fromUtf8(target), n);
}

__attribute__((visibility("default"))) int SaveAsOutFile(const char* source, const char* target, int mode)
{
    return Act("SaveAsOutFile", QString::fromUtf8(source), QString::fromUtf8(target), mode);
}

__attribute__((visibility("default"))) int ConvertOvg3xToOsdEx(const char* source, const char* target, int a, int, int,
                                                               int, int, int, int, int, int)
{
    return Act("ConvertOvg3xToOsdEx", QString::fromUtf8(source), QString::fromUtf8(target), a);
}

__attribute__((visibility("default"))) int BomOsdFileSupport(QString source, QString target, int n)
{
    return Act("BomOsdFileSupport", source, target, n);
}

__attribute__((visibility("default"))) int Ascorin(const char* source, const char* target, const char*, int n)
{
    return Act("Ascorin", QString::fromUtf8(source), QString::fromUtf8(target), n);
}

#ifndef STUB_WITHOUT_LAST_ERROR
__attribute__((visibility("default"))) const char* GetLastErrorMsg()
{
    return "ASC文件格式错误。\r\n";
}
#endif
}
