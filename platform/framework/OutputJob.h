#pragma once
// One output job (a print, preview, PDF or plot-file job): what the format readers look up once per job and
// share between every window and page the job draws, possibly on several threads. The screen has none.
#include "platform/framework/InforObject.h"
#include "platform/framework/Progress.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CDrawingDoc;
class CViewPort;

class COutputJob {
public:
    // The value kept under `key` in this job. `make` runs the first time the key is asked for, once even when
    // several threads ask at once, so what it reports is reported once per job. Keys of different types must
    // differ: callers prefix them with what they hold.
    template <class T>
    std::shared_ptr<const T> Once(const QString& key, const std::function<std::shared_ptr<const T>()>& make)
    {
        return std::static_pointer_cast<const T>(OnceErased(key, [&] { return std::shared_ptr<const void>(make()); }));
    }

private:
    std::shared_ptr<const void> OnceErased(const QString& key, const std::function<std::shared_ptr<const void>()>& make);

    std::mutex m_lock;
    std::map<QString, std::shared_ptr<const void>> m_values;
};

// The view context of output: the job whose pages it paints. The screen paints with other contexts.
class COutputContex : public CViewContex {
public:
    COutputContex(CInforProject* project, CReport* report, COutputJob& job);
    ~COutputContex() override;
    COutputJob& Job() const { return m_job; }

    // What output paints for `held` when its drawing was released: the same view port of its file read again
    // through the task. The drawing read last is kept until a view port of another file asks, so a context
    // holds one drawing at a time. Null when the file cannot be read again or no longer holds that frame:
    // the first ask says why in the report and fails the context (status -5).
    const CViewPort* ReadAgain(const CViewPort& held);

private:
    COutputJob& m_job;
    QString m_readPath;
    HlSmartPtr<CDrawingDoc> m_read;
};
