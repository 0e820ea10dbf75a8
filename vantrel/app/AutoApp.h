#pragma once
// The automation application objects as the program sees them: one observer interface for their events,
// and the list of live objects (duplicates allowed; the list holds no reference). While the list is not
// empty the main frame refuses to close. User-interface thread only.
#include <QString>
#include <algorithm>
#include <vector>

class CAutoApp {
public:
    virtual ~CAutoApp() = default;
    virtual void AppActivate() {}
    virtual void AppDeactivate() {}
    virtual void BeginExit() {}
    virtual void BeginExecuteTask(const QString& /*title*/) {}
    virtual void EndExecuteTask(const QString& /*title*/) {}
    virtual void BeginNewTask(const QString& /*title*/) {}
    virtual void EndNewTask(const QString& /*title*/) {}
    // Called once at exit for every entry still in the list.
    virtual void Release() {}
};

class CAutoAppList {
public:
    void AddAutoApp(CAutoApp* app)
    {
        if (app)
            m_apps.push_back(app);
    }
    void RemoveAutoApp(CAutoApp* app) { std::erase(m_apps, app); }
    bool IsEmpty() const { return m_apps.empty(); }
    template <typename Predicate>
    bool Any(Predicate predicate) const
    {
        return std::any_of(m_apps.cbegin(), m_apps.cend(), [&](const CAutoApp* app) { return predicate(*app); });
    }
    // Runs the call on a copy, so an object may leave the list from inside its event.
    template <typename Call>
    void ForEach(Call call) const
    {
        for (CAutoApp* app : std::vector<CAutoApp*>(m_apps))
            call(*app);
    }
    void ReleaseAll()
    {
        ForEach([](CAutoApp& app) { app.Release(); });
        m_apps.clear();
    }

private:
    std::vector<CAutoApp*> m_apps;
};
