#pragma once
// The run log OvCappLog.txt beside the host executable: a start banner at load, numbered entries of five
// kinds, timer pairs measuring the time between a start and an end entry, an exit entry at unload.
// Process-wide state: entries written from several threads at once are serialised.
#include "ordrane/OrdraneExport.h"

#include <QString>

class ORDRANE_EXPORT COvCappDpTrace {
public:
    COvCappDpTrace();
    COvCappDpTrace(const QString& userName);
    COvCappDpTrace(const COvCappDpTrace& other);
    COvCappDpTrace& operator=(const COvCappDpTrace& other);
    ~COvCappDpTrace();

    void set_UserName(const QString& user);

    // kind: 0 banner, 1 错误, 2 警告, 3 正常, 4 计时开始, 5 计时结束, any other 类型未知.
    // 0 while no log is started; otherwise 1, also when the entry could not be written.
    int TraceInfo(QString text, int kind);

    static int LogStart(const QString& note);  // always 1
    static int LogClose();                     // always 1
    // The host executable's folder followed by "/OvCappLog.txt".
    static QString GetLogDefaultFileName();

    QString m_strUserName;

private:
    class CTraceFactoryInfo;
    static CTraceFactoryInfo* m_pFactoryInfo;
};
