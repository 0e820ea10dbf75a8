// A host program that links libbasnell.so and nothing else of the suite: it calls the error export and the
// exported classes and prints one "name=value" line per result.
#include "basnell/CappStr.h"
#include "basnell/ErrorInfo.h"
#include "basnell/ExgFileInfo.h"
#include "basnell/HostProfile.h"
#include "basnell/OleIO.h"
#include "basnell/OlePacking.h"
#include "basnell/OvCode.h"
#include "basnell/OvConfigReader.h"
#include "basnell/OvcappDocExtInfo.h"
#include "basnell/OvFile.h"
#include "basnell/OvRect.h"
#include "basnell/SysSettingSort.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Supplies an increment of 5 and hands back the caller's default for other keys, so an increment
// of 5 in the output shows that the library called back into the host's override.
class FixedHostProfile : public CHostProfile {
public:
    int GetProfileInt(const QString&, const QString& key, int def) override
    {
        return key == QStringLiteral("工序号递增") ? 5 : def;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString text;
    // The returned pointer is used at once, so the export must not give null for either code.
    out << "error0=" << *Basnell_GetErrorInfo(0, &text) << '\n';
    out << "error-509=" << *Basnell_GetErrorInfo(-509, &text) << '\n';

    QStringList list;
    int count = 0;
    // The list text ends with a separator, so the printed count and items show how the library
    // treats the empty piece after it.
    CCappStr::GetStrList(QStringLiteral("工序;工步;"), count, list, QStringLiteral(";"));
    out << "list=" << count << ':' << list.join(u'|') << '\n';

    COvConfigReader reader(QStringLiteral("ovcapp.cfg"));
    out << "config=" << reader.get_ConfigFileFullPath() << '\n';

    FixedHostProfile profile;
    CSysSettingSort operations(1);
    CSysSettingSort steps(2);
    // Both setting types are loaded so that their sort-key columns can be compared in the output.
    operations.LoadFromAppPro(&profile);
    steps.LoadFromAppPro(&profile);
    out << "operationKeys=" << operations.m_strSortKeyColumns << '\n';
    out << "stepKeys=" << steps.m_strSortKeyColumns << '\n';
    out << "increment=" << operations.m_nIncrement << '\n';
    out << "startNo=" << COvFile::GetProfileIntA("工序排序", "起始工序号", 10) << '\n';

    const OVRECT rect(0, 10, 0, 5);
    // The constructor takes left, right, top, bottom, so the width is 10 - 0 = 10.
    out << "width=" << rect.Width() << '\n';

    COvcappDocExtInfos infos;
    infos.SetExtInfo(QStringLiteral("图号"), QStringLiteral("A-1"), QStringLiteral("文本"));
    infos.WriteXMLString(text);
    out << "extInfo=" << text.trimmed() << '\n';
    out << "caller=" << CExgFileInfo().m_strCallerName << '\n';
    // Starting at -1 makes a counter that was not filled in recognisable in the output.
    int reads = -1;
    int saves = -1;
    COleIO::GetOleThreadProcCount(&reads, &saves);
    out << "oleThreads=" << reads << '/' << saves << '\n';

    // The file steps run only when a path is given as the first argument.
    if (argc > 1) {
        COvCode code;
        const int result = code.a_EncodeFileByBase64(QString::fromLocal8Bit(argv[1]), text);
        out << "base64=" << result << ':' << text << '\n';
        // The block is kept in a QByteArray because the call takes a pointer to writable
        // characters; data() gives one that stays valid while block lives unchanged.
        QByteArray block = "ZipVersion:1;ReadVersion:3\r\nQUJD\r\nEND:OLE\r\n";
        // The object file is named after the input with ".ser" added, so it lies in the same
        // folder, which must be writable.
        QString objectFile = QString::fromLocal8Bit(argv[1]) + QStringLiteral(".ser");
        out << "ole=" << GenerateOleFile_Base64(block.data(), &objectFile) << '\n';
    }
    return 0;
}
