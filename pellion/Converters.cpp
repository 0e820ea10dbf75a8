// The converters to OSD: outside libraries loaded from the control's folder and the Trangel components.
#include "pellion/ControlDocuments.h"
#include "pellion/OvBaseDoc.h"
#include "pellion/PellionModule.h"
#include "pellion/PluginCall.h"
#include "pellion/Trace.h"
#include "pellion/Trangel.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Prompt.h"

#include <QFile>
#include <QFileInfo>

namespace pellion {

// ---- plug-in calls --------------------------------------------------------------------------------------

CModuleFolderScope::CModuleFolderScope() : m_strSaved(QDir::currentPath())
{
    // The working directory belongs to the whole process, so it is switched just for the life of
    // this object. The member initialiser has already saved the old path.
    QDir::setCurrent(CPellionApp::m_strModuleFolder);
}

CModuleFolderScope::~CModuleFolderScope()
{
    // Runs on every way out of the scope, including an exception thrown by a library call.
    QDir::setCurrent(m_strSaved);
}

// Plug-in exports; paths are UTF-8.
extern "C" {
using IsCappXmlFn = int(const char*);
using WriteShowFileFn = int(const char*, const char*, int);
using SaveAsOutFileFn = int(const char*, const char*, int);
using ConvertOvg3xFn = int(const char*, const char*, int, int, int, int, int, int, int, int, int);
using AscorinFn = int(const char*, const char*, const char*, int);
using GetLastErrorMsgFn = const char*();
}
using BomOsdFileSupportFn = int(QString, QString, int);

// One message for each way a plug-in call can fail, as UTF-8 literals. PluginRan picks one by the
// outcome's kind, so the order of the fields must match the brace lists the callers pass.
struct COvBaseDoc::PluginTexts {
    const char* notLoaded;
    const char* noExport;
    const char* threw;
};

// What sets one Trangel component apart from another: its name and the message for each failing
// step. notCreated holds a %1 that receives the error code.
struct COvBaseDoc::TrangelTexts {
    const char* progId;
    const char* notCreated;
    const char* threw;
    const char* noFile;
    const char* notReadable;
    // True makes ConvertThroughTrangel send two settings before the conversion and pass the
    // control's window as a third argument.
    bool options;
};

namespace {

const char* const OvcappLoad = "Pellion控件不能加载ovcappdll.so，可能是dll文件不存在，或者缺少相关文件";
constexpr unsigned ErrorBox = sys::MB_OK | sys::MB_ICONERROR;

// The result is a temporary. A pointer from constData() on it lasts until the end of the full
// expression, which is long enough for a call that uses it at once but not for a stored pointer.
QByteArray Utf8(const QString& path)
{
    return path.toUtf8();
}

}  // namespace

// Shows the message box first, then records the text as the control's last error. With append the
// text is added to what is there, so a chain of steps keeps its earlier messages; otherwise it
// replaces it. Without a control the box is all that happens.
void COvBaseDoc::ReportConverter(const QString& text, bool append, const QString& caption, unsigned style)
{
    sys::prompts().messageBox(text, caption, style);
    if (!m_pCtrl)
        return;
    if (append)
        m_pCtrl->m_strLastError += text;
    else
        m_pCtrl->m_strLastError = text;
}

// True means that the export was found and returned, not that it succeeded: each caller still has
// to judge outcome.result by its own export's convention. The three failures are reported here, so
// callers just return false.
bool COvBaseDoc::PluginRan(const PluginOutcome& outcome, const PluginTexts& texts)
{
    switch (outcome.kind) {
    case PluginOutcome::Called: return true;
    case PluginOutcome::NotLoaded: ReportConverter(QString::fromUtf8(texts.notLoaded), false); return false;
    case PluginOutcome::NoExport: ReportConverter(QString::fromUtf8(texts.noExport), false); return false;
    case PluginOutcome::Threw: ReportConverter(QString::fromUtf8(texts.threw), false); return false;
    }
    return false;
}

bool COvBaseDoc::MakeTempOsdName()
{
    // Made exclusively under a unique name: nobody can plant a file or a link where the converter writes.
    QFile file;
    // The local QFile closes when this method returns, leaving an empty file under the name for
    // the converter to fill. On failure the member is left empty, which is what the test below
    // relies on.
    m_strTempOsdPath = sys::createExclusiveFile(QDir::tempPath(), QStringLiteral("tmp"), QStringLiteral(".osd"), file);
    if (m_strTempOsdPath.isEmpty())
        SetLastError(QStringLiteral("不能在临时文件夹%1中建立临时OSD文件。\n").arg(QDir::tempPath()));
    return !m_strTempOsdPath.isEmpty();
}

// ---- process documents ----------------------------------------------------------------------------------

bool COvBaseDoc::TestProcessXml(const QString& path)
{
    // Drops the temporary file of an earlier conversion, although this test makes none itself.
    DeleteTempOsd();
    const PluginOutcome call =
        CallPlugin<IsCappXmlFn>(CModuleLibraries::Ovcappdll, "ovcappdll.so", "IsCappXML", Utf8(path).constData());
    if (!PluginRan(call, {OvcappLoad,
                          "Pellion控件不能获得动态库ovcappdll.so中的IsCappXML接口,请检查您使用的动态库版本是否正确。",
                          "Pellion控件调用ovcappdll.so中的IsCappXML接口出错，可能缺少相关文件"}))
        return false;
    // Stored for failing codes too, but left unchanged when the plug-in could not be run.
    m_nXmlTest = call.result;
    // Zero is success for this export, the reverse of the drawing and list converters below, where
    // zero is failure.
    if (call.result == 0)
        return true;
    ReportConverter(QStringLiteral("Pellion控件调用ovcappdll.so中的IsCappXMLe接口不成功。错误码：%1").arg(call.result),
                    false, QStringLiteral("错误"), ErrorBox);
    return false;
}

bool COvBaseDoc::ConvertXmlToOsd(const QString& path)
{
    // Comes before MakeTempOsdName, which overwrites m_strTempOsdPath; in the other order the old
    // file's name would be lost.
    DeleteTempOsd();
    if (!MakeTempOsdName())
        return false;
    const PluginOutcome call =
        CallPlugin<WriteShowFileFn>(CModuleLibraries::Ovcappdll, "ovcappdll.so", "OvA_WriteStandardShowFile",
                                    Utf8(path).constData(), Utf8(m_strTempOsdPath).constData(), 0);
    if (!PluginRan(call, {OvcappLoad,
                          "Pellion控件不能获得动态库ovcappdll.so中的OvA_WriteStandardShowFile接口,请检查您使用的动态库版本是否正确。",
                          "Pellion控件调用ovcappdll.so中的OvA_WriteStandardShowFile接口出错，可能缺少相关文件"}))
        return false;
    // Zero, positive results and -86 go on to loading; another negative result, such as -1, is
    // reported and ends the conversion.
    if (call.result >= 0 || call.result == -86)
        return LoadOsdFile(m_strTempOsdPath);
    ReportConverter(QStringLiteral("Pellion控件调用ovcappdll.so中的OvA_WriteStandardShowFile接口不成功。"), false,
                    QStringLiteral("错误"), ErrorBox);
    return false;
}

// ---- drawings and lists ---------------------------------------------------------------------------------

bool COvBaseDoc::ConvertOvgToOsd(const QString& path)
{
    DeleteTempOsd();
    if (!MakeTempOsdName())
        return false;
    // Named arrays rather than temporaries, so that the pointers taken in either branch below stay
    // valid through the call.
    const QByteArray source = Utf8(path), target = Utf8(m_strTempOsdPath);
    PluginOutcome call;
    PluginTexts texts;
    // m_nOvg3x decides which library reads the drawing. Each branch sets its own texts along with
    // the call, so the message names the library that was tried.
    if (m_nOvg3x != 0) {
        call = CallPlugin<ConvertOvg3xFn>(CModuleLibraries::Florvex, "Florvex.so", "ConvertOvg3xToOsdEx",
                                          source.constData(), target.constData(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
        texts = {"Pellion控件不能加载Florvex.so，可能是dll文件不存在，或者缺少相关文件！",
                 "Pellion控件不能获得动态库Florvex.so中ConvertOvg3xToOsdEx接口,请检查您使用的动态库版本是否正确。",
                 "Pellion控件调用Florvex.so中的转换ConvertOvg3xToOsdEx的接口出错，可能缺少相关文件"};
    } else {
        call = CallPlugin<SaveAsOutFileFn>(CModuleLibraries::Quarvel, "Quarvel.so", "SaveAsOutFile",
                                           source.constData(), target.constData(), 7);
        texts = {"Pellion控件不能加载Quarvel.so，可能是dll文件不存在，或者缺少相关文件",
                 "Pellion控件不能获得动态库Quarvel.so中SaveAsOutFile接口,请检查您使用的动态库版本是否正确。",
                 "Pellion控件调用Quarvel.so中的SaveAsOutFile接口出错，可能缺少相关文件"};
    }
    // The order matters: result has a meaning only after PluginRan accepts the call, and the file
    // is loaded only after a non-zero result. A zero result returns false without a message from
    // this method.
    return PluginRan(call, texts) && call.result != 0 && LoadOsdFile(m_strTempOsdPath);
}

bool COvBaseDoc::ConvertBomToOsd(const QString& path)
{
    DeleteTempOsd();
    if (!MakeTempOsdName())
        return false;
    // This export takes QString objects by value, unlike the others, which take UTF-8 pointers.
    // The library must therefore be built against a compatible Qt.
    const PluginOutcome call = CallPlugin<BomOsdFileSupportFn>(CModuleLibraries::Listrane, "Listrane.so",
                                                               "BomOsdFileSupport", path, m_strTempOsdPath, 256);
    return PluginRan(call, {"Pellion控件不能加载Listrane.so，可能是dll文件不存在，或者缺少相关文件",
                            "Pellion控件不能获得动态库Listrane.so中BomOsdFileSupport接口,请检查您使用的动态库版本是否正确。",
                            "Pellion控件调用动态库Listrane.so中BomOsdFileSupport接口,请检查您使用的动态库版本是否正确。"}) &&
           call.result != 0 && LoadOsdFile(m_strTempOsdPath);
}

// ---- ASC files ------------------------------------------------------------------------------------------

bool COvBaseDoc::ConvertAscToOsd(const QString& path)
{
    DeleteTempOsd();
    // Turns away network paths such as \\server\share, and any other path with a leading
    // backslash.
    if (path.startsWith('\\')) {
        ReportConverter(QStringLiteral("ASC文件必须是本地文件。\n"), true);
        return false;
    }
    QFile dxfFile;
    const QString dxf = sys::createExclusiveFile(QDir::tempPath(), QStringLiteral("tmp"), QStringLiteral(".dxf"), dxfFile);
    if (dxf.isEmpty()) {
        SetLastError(QStringLiteral("不能在临时文件夹%1中建立临时DXF文件。\n").arg(QDir::tempPath()));
        return false;
    }
    // Closed so that the library can open the file by name; the empty file stays on disk and keeps
    // the name taken.
    dxfFile.close();
    QString message;
    int result = 0;
    {
        // The folder is switched before loading, and the block ends before the second step, so the
        // Trangel conversion runs in the caller's working directory again.
        CModuleFolderScope folder;
        void* handle = CModuleLibraries::Load(CModuleLibraries::Ascorin, QStringLiteral("Ascorin.so"));
        // Both exports are looked up before either is used, because a failed conversion needs
        // GetLastErrorMsg for its text.
        auto* ascorin = handle ? reinterpret_cast<AscorinFn*>(dlsym(handle, "Ascorin")) : nullptr;
        auto* lastError = handle ? reinterpret_cast<GetLastErrorMsgFn*>(dlsym(handle, "GetLastErrorMsg")) : nullptr;
        if (!handle) {
            message = QStringLiteral("Pellion控件加载动态库Ascorin.so失败，可能是dll文件不存在，或者缺少相关文件。\r\n");
        } else if (!ascorin || !lastError) {
            message = QStringLiteral("Pellion控件不能获得动态库Ascorin.so中Ascorin或GetLastErrorMsg接口,请检查您使用的动态库版本是否正确。\r\n");
            // A library without the needed exports is released at once rather than kept loaded.
            CModuleLibraries::Release(CModuleLibraries::Ascorin);
        } else {
            try {
                // Zero means failure here. The error text is copied into a QString straight away,
                // while the library is still loaded.
                result = ascorin(Utf8(path).constData(), Utf8(dxf).constData(), "", 0);
                if (result == 0)
                    message = QString::fromUtf8(lastError());
            } catch (...) {
                // Zero sends an exception down the same reporting branch as a failed conversion.
                result = 0;
                message += QStringLiteral("Pellion控件调用动态库Ascorin.so中Ascorin或GetLastErrorMsg接口出错,请检查您使用的动态库版本是否正确。\r\n");
                CModuleLibraries::Release(CModuleLibraries::Ascorin);
            }
        }
    }
    bool read = false;
    if (result == 0) {
        ReportConverter(message, true);
    } else {
        // ConvertThroughTrangel passes this flag on as SelectSpace. The intermediate DXF is
        // converted with 0 whatever the user chose, and the old value is put back afterwards: a
        // flag of 2 is 0 during the call and 2 again after it.
        const long flag = m_pCtrl ? m_pCtrl->m_nDwgConvertFlag : 0;
        if (m_pCtrl)
            m_pCtrl->m_nDwgConvertFlag = 0;
        // Makes its own temporary OSD file, which is why this method never calls MakeTempOsdName.
        read = ConvertDwgToOsd(dxf);
        if (m_pCtrl)
            m_pCtrl->m_nDwgConvertFlag = flag;
        if (!read)
            ReportConverter(QStringLiteral("调用Trangel组件将dxf文件转换为osd文件失败，请检查您使用的CAD平台版本是否正确。\r\n"), true);
    }
    // The converter's drawing is a step of this conversion only, kept neither on success nor on failure.
    QFile::remove(dxf);
    return read;
}

// ---- Trangel components ---------------------------------------------------------------------------------

bool COvBaseDoc::ConvertThroughTrangel(const QString& path, const TrangelTexts& texts)
{
    DeleteTempOsd();
    if (!MakeTempOsdName())
        return false;
    // Held by a unique_ptr, so the component is released on each return below.
    std::unique_ptr<CConverterComponent> component = CTrangelRegistry::Create(QString::fromLatin1(texts.progId));
    if (!component) {
        const QString text = QString::fromUtf8(texts.notCreated).arg(CTrangelRegistry::ClassNotRegistered);
        Trace("%s", qUtf8Printable(text));
        ReportConverter(text, true);
        return false;
    }
    bool converted = false;
    try {
        if (texts.options) {
            // Both settings go in before call 3, which does the conversion; without a control the
            // selected space is 0.
            component->Invoke(8, {"FileConv", "SpaceFileName", ""});
            component->Invoke(7, {"FileConv", "SelectSpace", int(m_pCtrl ? m_pCtrl->m_nDwgConvertFlag : 0)});
            converted = component->Invoke(3, {path, m_strTempOsdPath, QVariant::fromValue(m_pCtrl ? m_pCtrl->m_pWindow : nullptr)}).toBool();
        } else {
            converted = component->Invoke(3, {path, m_strTempOsdPath}).toBool();
        }
        // Sent after the conversion whether it succeeded or not, but skipped when a call above
        // throws.
        component->Invoke(2, {});
    } catch (...) {
        ReportConverter(QString::fromUtf8(texts.threw), true);
        return false;
    }
    // The component's own refusal returns without a message from here.
    if (!converted)
        return false;
    // The file is made before the component runs: one it left empty was not written.
    const QFileInfo osd(m_strTempOsdPath);
    if (!osd.exists() || osd.size() == 0) {
        ReportConverter(QString::fromUtf8(texts.noFile), true);
        return false;
    }
    // The probe closes at the end of this statement, before the loading. A failed open adds a
    // message but does not end the conversion: LoadOsdFile still decides the result.
    if (QFile probe(m_strTempOsdPath); !probe.open(QIODevice::ReadOnly))
        ReportConverter(QString::fromUtf8(texts.notReadable), true);
    return LoadOsdFile(m_strTempOsdPath);
}

bool COvBaseDoc::ConvertDwgToOsd(const QString& path)
{
    // The closing true turns on the settings calls, so m_nDwgConvertFlag takes effect for DWG and
    // DXF.
    return ConvertThroughTrangel(
        path, {"Trangel.ConvDwg2Osd", "Pellion控件创建IConvDwg2Osd对象错误，请检查您使用的CAD平台版本是否正确。错误代码：%1\n",
               "Pellion控件调用Trangel组件中的DWG转换接口出错，请检查您使用的CAD平台版本是否正确。",
               "Pellion控件调用Trangel组件中的DWG转换接口出错：没有生成中间文件。",
               "Pellion控件Trangel组件中的DWG转换接口出错：打开生成的中间文件出错。中间文件可能没有被关闭。", true});
}

bool COvBaseDoc::ConvertIgesToOsd(const QString& path)
{
    // The closing false leaves out the settings and the window argument, so m_nDwgConvertFlag has
    // no effect on IGES files.
    return ConvertThroughTrangel(
        path, {"Trangel.ConvIges2Osd", "Pellion控件创建IConvIges2Osd对象错误，请检查您使用的CAD平台版本是否正确。错误代码：%1\n",
               "Pellion控件调用动态库IGS转换动态库的接口出错,请检查您使用的CAD平台版本是否正确。",
               "Pellion控件调用Trangel组件中的IGES转换接口出错：没有生成的中间文件。",
               "Pellion控件Trangel组件中的IGES转换接口出错：打开生成的中间文件出错。中间文件可能没有被关闭。", false});
}

}  // namespace pellion
