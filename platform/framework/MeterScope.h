#pragma once
// One Start/Stop pair on the progress meter of a context, closed however the operation ends.
#include "platform/framework/Progress.h"

class CMeterScope {
public:
    CMeterScope(const CDiggerContex* context, const QString& text, int steps)
        : m_meter(context ? context->m_pMeter : nullptr)
    {
        if (!m_meter)
            return;
        m_meter->Start(text);
        m_meter->SetLimit(steps);
    }
    ~CMeterScope()
    {
        if (m_meter)
            m_meter->Stop();
    }
    CMeterScope(const CMeterScope&) = delete;
    CMeterScope& operator=(const CMeterScope&) = delete;

    void Step()
    {
        if (m_meter)
            m_meter->MeterProgress();
    }

private:
    CHostAppProgressMeter* m_meter;
};
