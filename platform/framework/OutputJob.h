#pragma once
// One output job (a print, preview, PDF or plot-file job): what the format readers look up once per job and
// share between every window and page the job draws, possibly on several threads. The screen has none.
#include "platform/framework/Progress.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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
    COutputContex(CInforProject* project, CReport* report, COutputJob& job) : CViewContex(project, report), m_job(job) {}
    COutputJob& Job() const { return m_job; }

private:
    COutputJob& m_job;
};
